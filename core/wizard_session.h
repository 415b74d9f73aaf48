#pragma once
// CWizardSession: what the wizard's steps share, owned by the wizard and handed to each
// step when it is built: the input items (read through the first step, which owns them),
// the output choices of the second step, whether a run is under way and the rows of the
// last run. The job a run converts is built here and nowhere else. A step reads and writes
// the session, never another step.
#include <functional>
#include <vector>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/convert_item.h"
#include "core/convert_job.h"

class CAppSettings;
class CConvertRun;
class CPreset;

// The output choices: where the files go, what happens to existing ones, which format.
struct WIZARDOUTPUT
{
    QString folder; // as typed; unused with sameAsInput
    bool sameAsInput = false;
    bool overwrite = false;    // replace existing outputs without asking
    CPreset* preset = nullptr; // not owned (the catalog's)
    QString nameTemplate = QStringLiteral("{name}"); // core/name_template.h
};

class CWizardSession
{
public:
    // The input items in the order of the list's rows.
    using InputSource = std::function<QList<CConvertItem*>()>;

    // The first step gives the session its items; an empty source (also on its way out)
    // leaves none.
    void SetInputSource(InputSource source) { m_inputSource = std::move(source); }
    QList<CConvertItem*> GetInputItems() const;
    // How files join the input list while a run goes on: through the first step's file
    // dialog, its folder dialog, or as the paths given (dropped files and folders).
    enum class Addition { FilesDialog, FolderDialog, Paths };
    // Adds to the input list as the first step does (its dialogs, probing and messages)
    // and gives the items it added, in order; set by the first step.
    using InputAdder = std::function<QList<CConvertItem*>(Addition how, const QStringList& paths)>;
    void SetInputAdder(InputAdder adder) { m_inputAdder = std::move(adder); }
    // The items added; none without an adder.
    QList<CConvertItem*> AddInputs(Addition how, const QStringList& paths = {}) const
    {
        return m_inputAdder ? m_inputAdder(how, paths) : QList<CConvertItem*>();
    }

    // The item is being deleted: it no longer counts as converted (its address may be
    // reused for a new item).
    void ForgetItem(const CConvertItem* item)
    {
        m_converted.remove(item);
        m_outputs.remove(item);
    }

    // Told when the list or a row's settings changed (now false: soon will do) and when a
    // row of a run got its outcome (now true: it must reach the disk before anything else
    // happens). The wizard keeps the list with it; nothing is told without a handler.
    void SetChangeHandler(std::function<void(bool now)> handler)
    {
        m_changeHandler = std::move(handler);
    }
    void NotifyChanged(bool now = false) const
    {
        if (m_changeHandler)
            m_changeHandler(now);
    }
    // The row of the run under way ended (done true when it was converted, to outputPath).
    void RowFinished(int row, bool done, const QString& outputPath);
    // A row restored from the saved list that an earlier run converted (the item is in
    // state ITEMSTATE_DONE with its output): it counts as converted.
    void MarkRestoredDone(const CConvertItem* item);
    // The item's settings changed: whatever a run converted from it before is no longer its
    // output, so it is converted again (also after a restart).
    void ForgetConverted(CConvertItem* item);
    // Whether a run converted the item (during a run: this run, or an earlier one whose
    // output it keeps), and the output it wrote.
    bool IsConverted(const CConvertItem* item) const;
    QString GetConvertedOutput(const CConvertItem* item) const { return m_outputs.value(item); }

    const WIZARDOUTPUT& GetOutput() const { return m_output; }
    void SetOutput(const WIZARDOUTPUT& output) { m_output = output; }

    // The job of a run: the input items with the output choices and, from settings (may
    // be null), the hardware encoder and how many files convert at once.
    CConvertJob MakeJob(const CAppSettings* settings) const { return MakeJob(settings, m_output); }
    // The same with output choices not yet handed over (the second step's own, for the
    // ffmpeg command and the size prediction it shows).
    CConvertJob MakeJob(const CAppSettings* settings, const WIZARDOUTPUT& output) const;

    // A run of job is under way: its items count as converted while it runs (the run asks
    // its own question before it is closed), the last results go.
    void BeginRun(const CConvertJob& job);
    // Items the run under way took as rows after its others, in their order.
    void AddRunItems(const QList<CConvertItem*>& items);
    // The run (of the job BeginRun was given) has ended: its rows, with their outputs and
    // outcomes, become the results, and only the items whose row was converted count as
    // converted.
    void EndRun(const CConvertRun& run);
    bool IsRunning() const { return m_running; }
    // The rows of the last run, in its order: each input item as the run converted it
    // (the user's settings, the output and preset it was given) with its outcome.
    const std::vector<CConvertItem>& GetResults() const { return m_results; }
    void SetResults(std::vector<CConvertItem> results) { m_results = std::move(results); }
    // The input items that no run has converted successfully (closing would lose them).
    int GetUnconvertedCount() const;

private:
    InputSource m_inputSource;
    InputAdder m_inputAdder;
    WIZARDOUTPUT m_output;
    bool m_running = false;
    QSet<const CConvertItem*> m_converted; // identities only, never dereferenced
    // the output of each item a run converted; identities only, ditto
    QHash<const CConvertItem*, QString> m_outputs;
    std::function<void(bool now)> m_changeHandler;
    QList<const CConvertItem*> m_runItems; // of the run under way, in its rows' order; ditto
    std::vector<CConvertItem> m_results;
};
