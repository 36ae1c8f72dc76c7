#pragma once
#include <optional>
#include <string>
#include <vector>

namespace linux_config {

// Names compare without regard to ASCII case, as the registry compares value names.
bool SameName(const std::string& a, const std::string& b);

// The text of an INI-style file, edited in place: comments, other groups, other keys and
// lines that are not understood survive every change. Group and key names compare
// without regard to ASCII case, as the registry compares value names; when a key is
// given twice in its group, the first one counts and a change keeps only that one.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const std::string& text);

    // The value after '=', with the blanks around it removed; nothing when absent.
    std::optional<std::string> Get(const std::string& group, const std::string& key) const;
    // Replaces the value of the first line of that key (dropping any later ones), or adds
    // the key at the end of the group, or the group at the end of the text.
    void Set(const std::string& group, const std::string& key, const std::string& value);
    // Answers whether there was such a key.
    bool Remove(const std::string& group, const std::string& key);

    std::string Text() const;

private:
    struct Line {
        std::string text;     // as read, without the line break
        std::string group;    // the group it lies in ("" before the first header)
        bool header = false;
        std::string key;      // set for key=value lines
        std::string value;
    };
    std::vector<Line> lines_;
    bool finalNewline_ = true;
};

}  // namespace linux_config
