// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;

// Makes the list of an editable combo box the only way to pick one of its
// entries. The box itself takes an entry's name typed into its text field as a
// pick when Enter is pressed or the field is left; here neither picks. Enter
// goes on to the window as from a field that takes no Enter, so a dialog still
// presses its default button.
void PickOnlyFromList(QComboBox &box);
