/*
 * Keeps an INI text as a list of lines, each tagged with its group and, for key=value lines, its
 * key and value; Get, Set and Remove work on those tags while Text writes back each line's own
 * text. Lines that Set does not touch come back exactly as read, even ones not understood.
 */
#include "ini_document.h"

#include <algorithm>
#include <cctype>

namespace linux_config {
namespace {

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r";
    const std::size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(blanks) - begin + 1);
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
    // Lengths are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

IniDocument::IniDocument(const std::string& text) {
    std::string group;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        Line line;
        line.text = text.substr(start, end - start);
        // The carriage return is dropped and Text writes only '\n', so a file with CRLF line ends
        // comes back with LF.
        if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
        const std::string trimmed = Trim(line.text);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            group = Trim(trimmed.substr(1, trimmed.size() - 2));
            line.header = true;
        } else if (!trimmed.empty() && trimmed[0] != '#' && trimmed[0] != ';') {
            const std::size_t eq = trimmed.find('=');
            // A line with no '=', or with '=' first, keeps an empty key and is never matched.
            if (eq != std::string::npos && eq > 0) {
                line.key = Trim(trimmed.substr(0, eq));
                line.value = Trim(trimmed.substr(eq + 1));
            }
        }
        line.group = group;
        lines_.push_back(std::move(line));
        // Only a last line with no newline after it clears finalNewline_; text ending in '\n'
        // stops the loop at its end without an empty line.
        if (last) finalNewline_ = false;
        start = end + 1;
    }
}

std::optional<std::string> IniDocument::Get(const std::string& group, const std::string& key) const {
    for (const Line& line : lines_)
        if (!line.header && !line.key.empty() && SameName(line.group, group) && SameName(line.key, key))
            return line.value;
    return std::nullopt;
}

void IniDocument::Set(const std::string& group, const std::string& key, const std::string& value) {
    // Written as key=value with no blanks, in the caller's spelling of the key.
    Line entry{key + "=" + value, group, false, key, value};
    bool found = false;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (!it->header && !it->key.empty() && SameName(it->group, group) && SameName(it->key, key)) {
            if (found) {
                it = lines_.erase(it);
                continue;
            }
            entry.group = it->group;
            *it = entry;
            found = true;
        }
        ++it;
    }
    if (found) return;
    // After the last key of the group, so comments and blank lines that follow it stay
    // before the next group.
    auto at = lines_.end();
    bool inGroup = false;
    // Example: for lines [A], x=1, # note, [B], setting y in A points after x=1, so y=2 goes
    // before the comment; a group given twice gets the key after its last part.
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (it->header) inGroup = SameName(it->group, group);
        if (inGroup && (it->header || !it->key.empty())) at = it + 1;
    }
    if (at == lines_.end() && std::none_of(lines_.begin(), lines_.end(), [&](const Line& l) {
            return l.header && SameName(l.group, group);
        })) {
        // A blank line goes before a new header unless the text is empty or already ends in a
        // blank line.
        if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{"", lines_.back().group});
        lines_.push_back(Line{"[" + group + "]", group, true});
        at = lines_.end();
    } else {
        entry.group = std::prev(at)->group;
    }
    lines_.insert(at, entry);
    // Any insertion leaves the text ending in a newline.
    finalNewline_ = true;
}

bool IniDocument::Remove(const std::string& group, const std::string& key) {
    const auto before = lines_.size();
    lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                                [&](const Line& l) {
                                    return !l.header && !l.key.empty() && SameName(l.group, group) &&
                                           SameName(l.key, key);
                                }),
                 lines_.end());
    // Every line of the key in that group goes, duplicates included.
    return lines_.size() != before;
}

std::string IniDocument::Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        if (i + 1 < lines_.size() || finalNewline_) out += '\n';
    }
    return out;
}

}  // namespace linux_config
