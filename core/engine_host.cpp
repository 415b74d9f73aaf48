/*
 * Brings up the encoder engine, then the optional player hook, then the catalog, stopping at the
 * first failure, and takes the catalog down before the encoder.
 */
#include "core/engine_host.h"

#include "core/app_paths.h"
#include "morvane_file_names.h"

CEngineHost::~CEngineHost()
{
    // Reset here because members are destroyed only after this body, so the catalog would outlive
    // Detach().
    ReleaseCatalog();
    m_encoder.Detach();
}

QString GetEncoderLibraryName()
{
    return QStringLiteral(VXE_LIBRARY_NAME);
}

bool CEngineHost::LoadEngines(const QString& installDir)
{
    return LoadEngines(installDir, CAppCatalog::GetStoreFolder(), false);
}

bool CEngineHost::LoadEngines(const QString& installDir, const QString& storeFolder,
                              bool readOnlyCatalog,
                              const std::function<bool(const QString&)>& loadPlayer)
{
    m_errorText.clear();
    if (!m_encoder.Attach(GetEnginePath(installDir, GetEncoderLibraryName()))) {
        m_errorText = m_encoder.GetErrorText();
        return false;
    }
    if (loadPlayer && !loadPlayer(installDir))
        return false;

    // Moved into m_catalog only after Init() succeeds; a failure leaves GetCatalog() unchanged.
    auto catalog = std::make_unique<CAppCatalog>();
    catalog->SetReadOnly(readOnlyCatalog);
    if (!catalog->Init(storeFolder))
        return false;
    m_catalog = std::move(catalog);
    return true;
}
