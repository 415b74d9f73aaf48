#pragma once
// Makes a text box select its whole text when it gets the focus (by Tab, its label's
// mnemonic or a click), so typing replaces a path or pattern instead of adding to it.
class QLineEdit;

void SelectAllOnFocus(QLineEdit* edit);
