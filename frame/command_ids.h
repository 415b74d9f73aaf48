#pragma once
// Command ids shared by menus, toolbars and accelerator keys. The numbers are the ones the
// stored menus and key tables use, so a command keeps one id wherever it is reached from.

enum CommandId : int {
    // Step 1: the input list
    ID_INPUT_ADD_FILES = 32774,
    ID_INPUT_ADD_FOLDER = 32776,
    ID_OUTPUT_DELETE = 32778,
    ID_INPUT_CLEAR = 32780,
    ID_ITEM_SETTINGS = 32784, // "Settings..." on Step 1, "Properties..." on Step 4
    ID_INPUT_DELETE = 32787,
    ID_INPUT_CROP = 32789,
    ID_INPUT_MOVE_UP = 32840,
    ID_INPUT_MOVE_DOWN = 32841,

    // the wizard's own commands
    ID_WIZARD_OPTIONS = 32788,
    ID_WIZARD_ABOUT = 32791,
    ID_WIZARD_PRESETS = 32833,
    ID_WIZARD_SUPPORT = 32836,
    ID_WIZARD_WEB_SITE = 32837,

    // Step 4: the converted files
    ID_OUTPUT_RENAME = 32792,
    ID_OUTPUT_SAVE_PLAYLIST = 32796,
    ID_OUTPUT_COPY_TO = 32797,
    ID_OUTPUT_MOVE_TO = 32798,

    // the player pane
    ID_PLAYER_SHOW_HIDE = 32800,
    ID_PLAYER_PLAY = 32802,
    ID_PLAYER_PAUSE = 32803,
    ID_PLAYER_STOP = 32804,
    ID_PLAYER_MUTE = 32805,
    ID_PLAYER_SET_START = 32807,
    ID_PLAYER_SET_END = 32808,
    ID_PLAYER_PLAY_INPUT = 32811,
    ID_PLAYER_UNMUTE = 32814,
    ID_PLAYER_PREVIEW = 32822,
};

// Controls of the wizard frame that behaviour refers to.
enum WizardControlId : int {
    IDOK = 1,
    IDCANCEL = 2,
    ID_APPLY_NOW = 0x3021,
    ID_WIZBACK = 0x3023,
    ID_WIZNEXT = 0x3024,
    ID_WIZFINISH = 0x3025,
    IDC_LINK_OPTIONS = 59649,
    IDC_LINK_PRESETS = 59650,
    IDC_LINK_SUPPORT = 59651,
    IDC_KEEP_ON_TOP = 59655,
};

// Buttons a wizard page enables when it becomes active.
enum WizardButtons : unsigned {
    PSWIZB_BACK = 0x1,
    PSWIZB_NEXT = 0x2,
    PSWIZB_FINISH = 0x4,
    PSWIZB_DISABLEDFINISH = 0x8,
};

// Commands at or above this id belong to the window system and are never disabled for want
// of a handler.
constexpr int kFirstSystemCommand = 0xF000;
