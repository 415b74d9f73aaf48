#pragma once
// Shared by the tests of the wizard's steps 2 to 4: the real wizard with the real steps
// 2 to 4 behind a stand-in first step that holds the input items, the real encoder
// engine and catalog (a catalog of its own that never writes its store), and generated
// media.
#include <memory>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "core/app_settings.h"
#include "core/convert_item.h"
#include "core/engine_host.h"
#include "core/wizard_session.h"
#include "factory_catalog.h"
#include "frame/command_ids.h"
#include "frame/property_page_ex2.h"
#include "frame/property_sheet_ex2.h"
#include "process.h"
#include "test_env.h"
#include "wizard/app_services.h"
#include "wizard/convert_step2.h"
#include "wizard/convert_step3.h"
#include "wizard/convert_step4.h"
#include "wizard/convert_wizard.h"
#include "wizard/later_steps.h"

// The first step as the later steps see it: it gives the session its items, in list order.
class CTestInputStep : public CPropertyPageEx2
{
public:
    explicit CTestInputStep(CWizardSession& session)
        : CPropertyPageEx2(QStringLiteral("Input Settings"), QString()), m_session(session)
    {
        m_session.SetInputSource([this] { return GetInputItems(); });
        // paths only (no dialogs), with the encoder a test gives
        m_session.SetInputAdder([this](CWizardSession::Addition, const QStringList& paths) {
            QList<CConvertItem*> added;
            for (const QString& path : paths) {
                auto item = std::make_unique<CConvertItem>();
                if (encoder && item->Load(path, *encoder)) {
                    added << item.get();
                    items.push_back(std::move(item));
                }
            }
            return added;
        });
    }
    ~CTestInputStep() override
    {
        m_session.SetInputSource({});
        m_session.SetInputAdder({});
    }

    QList<CConvertItem*> GetInputItems() const
    {
        QList<CConvertItem*> list;
        for (const auto& item : items)
            list << item.get();
        return list;
    }
    bool OnSetActive() override
    {
        if (CPropertySheetEx2* wizard = GetWizard()) {
            wizard->SetWizardButtons(PSWIZB_NEXT);
            wizard->SetNextText(QStringLiteral("&Next >"));
        }
        return true;
    }

    std::vector<std::unique_ptr<CConvertItem>> items;
    CEncoderEngine* encoder = nullptr; // probes the files added through the session

private:
    CWizardSession& m_session;
};

// The engines and settings of one test program, reached through AppServices().
struct CStepsEnvironment
{
    CAppSettings settings;
    CEngineHost host;

    bool Load()
    {
        const QString bin = QString::fromStdString(morvane::test::BinDir().string());
        const QString store =
            QString::fromStdString(morvane::test::MakeTempFolder("presets").string());
        if (!host.LoadEngines(bin, store, true))
            return false;
        AppServices().settings = &settings;
        AppServices().engines = &host;
        return true;
    }
    ~CStepsEnvironment()
    {
        AppServices().settings = nullptr;
        AppServices().engines = nullptr;
    }
    CEncoderEngine& Encoder() { return host.GetEncoder(); }
    CAppCatalog* Catalog() { return host.GetCatalog(); }
};

// The wizard with the real steps 2 to 4; with a catalog, step 2 shows that one.
inline std::unique_ptr<CConvertWizard>
MakeStepsWizard(CTestInputStep*& input, CAppSettings* settings, CMediaCatalog* catalog = nullptr)
{
    CWizardComponents components;
    CTestInputStep** slot = &input;
    components.createStep =
        [slot, settings, catalog](int index,
                                  CWizardSession& session) -> std::unique_ptr<CPropertyPageEx2> {
        if (index == 0) {
            auto step = std::make_unique<CTestInputStep>(session);
            *slot = step.get();
            return step;
        }
        if (index == 1 && catalog)
            return std::make_unique<CConvertStep2>(session, settings, catalog);
        return CreateLaterStep(index, AppServices(), session);
    };
    return std::make_unique<CConvertWizard>(settings, nullptr, std::move(components));
}

template <typename T> T* Step(const CConvertWizard& wizard, int index)
{
    return qobject_cast<T*>(wizard.GetStep(index));
}

// A short test clip (video and audio) in folder; empty when ffmpeg failed.
inline QString MakeClip(const QString& folder, const QString& name, double seconds = 1.0,
                        const char* size = "160x120")
{
    const QString path = QDir(folder).filePath(name);
    const std::string duration = std::to_string(seconds);
    const bool ok = morvane::test::GenerateMedia(
        path.toStdString(),
        {"-f", "lavfi", "-i", std::string("testsrc=size=") + size + ":rate=25:duration=" + duration,
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=" + duration, "-c:v",
         "flv1", "-c:a", "libmp3lame", "-shortest"});
    return ok ? path : QString();
}

inline QString TempFolder(const std::string& name)
{
    return QString::fromStdString(morvane::test::MakeTempFolder(name).string());
}

// Adds an item for the file to the first step (false when it cannot be probed).
inline bool AddInput(CTestInputStep& input, const QString& path, CEncoderEngine& encoder)
{
    auto item = std::make_unique<CConvertItem>();
    if (!item->Load(path, encoder))
        return false;
    input.items.push_back(std::move(item));
    return true;
}
