#pragma once
// core/base: the product profiles, the random generator and rounding. Portable C++17:
// includes nothing of any platform and nothing above core/.
#include <string>
#include <vector>

namespace core {

enum class CreatureKind { Butterfly, Fly };
enum class DoubleClickAction { RemoveCreature, HideWindow };

// Every constant in which the two programs differ. Texts are UTF-8.
struct ProductProfile {
    CreatureKind creature;
    const char* programName;         // also the exe's name
    const char* applicationTitle;    // message-box captions
    const char* controlCaption;      // the control/settings window
    const char* trayTip;
    const char* settingsKey;         // under HKEY_CURRENT_USER
    const char* runValueName;        // under ...\CurrentVersion\Run
    unsigned closeRequestMessage;    // handled by the control window
    int defaultCreatures;
    int minCreatures;
    int maxCreatures;
    bool defaultOnTop;
    bool defaultStartup;
    int frameSize;                   // frames are square: the art draws them this size
    const char* firstFrame;
    DoubleClickAction doubleClick;
    bool mouseMovePauses;
    bool menuAddFollowsOnTop;        // else added creatures are always topmost
    bool randomizeAtCreate;          // the constructor reseeds before naming the window
    const char* homePagePath;
    const char* likePagePath;
    bool chineseTexts;               // GB2312 character set for the control window
    const char* okCaption;           // the only button of message boxes
};

// The program's name in lower case ("zorvane"): its file and folder names, window class
// instance and bus ids on Linux.
std::string LowerCaseName(const ProductProfile& profile);

const ProductProfile& ZorvaneProfile();
const ProductProfile& QuellumProfile();

// Every frame resource name of the program, in a stable order.
std::vector<std::string> FrameNames(const ProductProfile& profile);

// The resource name of a frame drawn at twice the size: "1_1" -> "1_1@2x". No name of
// the 96-dpi sets holds an '@', so the two sets never share a name.
std::string DoubleSizeFrameName(const std::string& frameName);

}  // namespace core
