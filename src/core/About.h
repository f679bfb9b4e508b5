#pragma once
// Program constants shared by the banner, the title, the About window and the update check.

namespace wavelore::about {

inline constexpr const char *NAME = "Wavelore";
inline constexpr const char *VERSION = "0.3.8";
inline constexpr const char *MAKER = "Corvanta";
inline constexpr const char *PROJECT_PAGE = "https://wavelore.org/";
inline constexpr const char *VERSION_URL = "https://wavelore.org/download/latest-version.txt";

}  // namespace wavelore::about
