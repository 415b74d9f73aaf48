#pragma once
// Which entry of a catalog list (tabs, formats, presets, favorites) a page selects when
// what it remembers may no longer fit the list: settings from an older catalog, presets
// deleted in the preset manager, a favorite removed on another tab. Every "fall back to
// the default" of the output settings goes through these two rules.

// The wanted index when it is in a list of count entries, else the fallback (the list's
// default) when that is, else the first entry. An empty list also gives 0.
int ResolveSelection(int wanted, int fallback, int count);

// For lists that shrink from the end (favorites): the wanted index, or the first entry
// when nothing is wanted (negative); the last entry when the list has become shorter than
// that. An empty list gives -1 (nothing selected).
int ResolveShrunkSelection(int wanted, int count);
