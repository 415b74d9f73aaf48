#pragma once

namespace morvane::test {

// For test programs without an application object of their own (GoogleTest): makes one
// and installs the English texts, so plural forms read "1 file", "2 files".
void UseEnglishTexts();

} // namespace morvane::test
