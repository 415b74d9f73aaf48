#pragma once
// CConvertListener: what a front end (the wizard's Step 3, morvane-cli) hears from a
// conversion. The first group comes from the encoder engine's progress callback; the
// second from the conversion run. Everything is called on the conversion threads (several
// at once when files convert in parallel: the engine's group then interleaves between
// files, and OnRowProgress tells them apart); a front end with windows hands it on to its
// UI thread (blocking where it must answer). AskOverwrite always comes from one thread,
// in list order.
#include <cstdint>

#include <QString>

class CConvertItem;

// Answers to the question before an existing output is replaced.
enum class OverwriteAnswer {
    Yes,      // replace this file
    YesToAll, // replace this and every later file without asking
    No,       // keep this file (the item is skipped)
    NoToAll,  // keep this and every later existing file without asking (also Cancel)
};

// Sub-codes of OnProgress and OnStatus.
constexpr int PROGRESS_TOTAL = 1;
constexpr int PROGRESS_POSITION = 2;
constexpr int STATUS_TEXT = 1;
constexpr int STATUS_CUT = 2; // the size limit cut the output short; the text says where
constexpr int STATUS_ERROR = 4;
// The output's name was taken during the conversion and the file was kept: the text is the
// path the output got instead.
constexpr int STATUS_RENAMED = 8;
// How the output differs from what was asked (a size limit scaled the picture down): the
// text says what.
constexpr int STATUS_NOTE = 16;

class CConvertListener
{
public:
    virtual ~CConvertListener() = default;

    // Engine progress; results are returned to the engine (0 = go on).
    virtual int OnBegin() { return 0; }
    virtual int OnEnd() { return 0; }
    // PROGRESS_TOTAL with the total, then PROGRESS_POSITION with positions up to it.
    virtual int OnProgress(int /*code*/, int64_t /*value*/) { return 0; }
    // STATUS_TEXT: what the engine is doing; STATUS_CUT: the output was cut at the size
    // limit; STATUS_ERROR: a text the user must see.
    virtual int OnStatus(int /*code*/, const QString& /*text*/) { return 0; }
    // The same for the file at row, which several files at once tell apart; by default it
    // is OnStatus.
    virtual int OnRowStatus(int /*row*/, int code, const QString& text)
    {
        return OnStatus(code, text);
    }
    // Nonzero stops the engine's current run.
    virtual int IsCancelled() { return 0; }
    // The engine is between packets, just before IsCancelled: a paused run is held here
    // until it goes on or is stopped.
    virtual void WaitWhilePaused() {}

    // The output of item exists and the policy is to ask. Without an answer, keep it.
    virtual OverwriteAnswer AskOverwrite(const CConvertItem& /*item*/)
    {
        return OverwriteAnswer::No;
    }
    // The run starts converting the item at row (state image "converting"). The items
    // here are the run's copies (CConvertRun::GetItem), never the user's.
    virtual void OnItemStarted(int /*row*/, const CConvertItem& /*item*/) {}
    // A pause holds the file at row (held), or it goes on again: from the first the file
    // writes nothing until the second.
    virtual void OnRowHeld(int /*row*/, bool /*held*/) {}
    // The engine's progress of the file at row, in ms of its total (0 while unknown).
    virtual void OnRowProgress(int /*row*/, int64_t /*position*/, int64_t /*total*/) {}
    // The item at row got its outcome (item.state); errorText says why it failed, when
    // it failed for a reason the run or the engine could name, or, for a done item, where
    // the size limit cut it (item.cutSize set) or that it was saved under another name
    // (item.outputPath is then that name).
    virtual void OnItemFinished(int /*row*/, const CConvertItem& /*item*/,
                                const QString& /*errorText*/)
    {}
};
