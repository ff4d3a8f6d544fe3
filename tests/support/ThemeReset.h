#pragma once

#include "ui/Themes.h"

namespace testing_support
{
/** Starts a test on theme 0 with its live palette, and leaves the process
    there with the theme cache empty again, whatever theme the test chose. */
class ThemeReset
{
public:
    ThemeReset() { pelto::ui::changeTheme (0); }

    ~ThemeReset()
    {
        pelto::ui::changeTheme (0);
        pelto::ui::themeId() = -1;
    }

    ThemeReset (const ThemeReset&) = delete;
    ThemeReset& operator= (const ThemeReset&) = delete;
};
} // namespace testing_support
