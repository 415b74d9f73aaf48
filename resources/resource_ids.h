#pragma once
// Numbers of the program's images, cursors and toolbars, as the pages and controls refer
// to them. resources/README.md describes each one.
enum ResourceId : int {
    RES_ICON_MAINFRAME = 128,      // program icon
    RES_BITMAP_MENU = 201,         // 13 x 13 "Convert Video..." menu image
    RES_BITMAP_STEP1_STATES = 402, // 16 x 16: playing, paused
    RES_BITMAP_STEP3_STATES = 403, // 16 x 16: converting, done, failed or skipped
    RES_BITMAP_STEP4_STATES = 404, // 16 x 16: playing, paused, done, error
    RES_BITMAP_SORT_ARROWS = 406,  // 9 x 5: ascending, descending
    RES_BITMAP_CHECKBOXES = 407,   // 16 x 16: clear box, ticked box
    RES_BITMAP_SLIDER = 408,       // 15 x 12: the nine slider parts
    RES_CURSOR_BUSY = 501,         // 16 x 16, ten frames of the busy animation
    RES_CURSOR_SPLIT = 502,        // 32 x 32 split cursor, hot spot in the centre
    RES_TOOLBAR_PLAYER = 700,      // the player's transport buttons
    RES_TOOLBAR_PLAYER_PANE = 701, // "Show/Hide Player"
    RES_TOOLBAR_MUTE = 702,        // "Mute", "Unmute"
    RES_TOOLBAR_STEP1 = 703,       // Step 1's file buttons
};
