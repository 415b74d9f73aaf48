#pragma once
// The console's stop request for morvane-cli: Ctrl+C (or a polite kill) during a run asks
// the run to stop after cleaning up, a second one ends the program at once. Ctrl+Z pauses
// the run and stops the program as usual; when it goes on, so does the run.
// stop_signals_posix.cpp handles SIGINT, SIGTERM and SIGTSTP; a Windows build adds its twin
// for Ctrl+C, Ctrl+Break and a closed console window.
class CConvertRun;

// Runs run.ConvertAll() on a worker thread while the stop signals go to run.RequestStop()
// (and Ctrl+Z to run.Pause() and run.Resume()), and waits for it. Returns the exit code of
// a stopped run (128 + the signal number, as a shell reports a signal; 130 for a stop that
// no signal caused).
int ConvertUntilStopped(CConvertRun& run);
