#pragma once
// CEngineHost: the encoder engine wrapper and the media catalog, alive from start-up to
// exit. The program adds its player engine through the hook of LoadEngines; morvane-cli
// has none.
#include <functional>
#include <memory>

#include <QString>

#include "catalog/app_catalog.h"
#include "core/encoder_engine.h"

class CEngineHost
{
public:
    CEngineHost() = default;
    CEngineHost(const CEngineHost&) = delete;
    CEngineHost& operator=(const CEngineHost&) = delete;
    // Releases the catalog (which writes the store unless read-only), then the encoder.
    ~CEngineHost();

    // Loads the encoder engine from installDir (its bare name when the file is not there)
    // and runs its handshake; then runs loadPlayer, when given, with installDir; then
    // creates the catalog and reads the preset store from storeFolder (a read-only
    // catalog never writes it back). False at the first failure; GetErrorText() then
    // holds the loader's text when the encoder library itself could not be loaded.
    bool LoadEngines(const QString& installDir, const QString& storeFolder, bool readOnlyCatalog,
                     const std::function<bool(const QString& installDir)>& loadPlayer = {});
    bool LoadEngines(const QString& installDir);

    // Deletes the catalog now (the program does this before it releases its player).
    void ReleaseCatalog() { m_catalog.reset(); }

    CEncoderEngine& GetEncoder() { return m_encoder; }
    CAppCatalog* GetCatalog() const { return m_catalog.get(); }
    const QString& GetErrorText() const { return m_errorText; }

private:
    CEncoderEngine m_encoder;
    std::unique_ptr<CAppCatalog> m_catalog;
    QString m_errorText;
};

// The file name of the encoder engine library.
QString GetEncoderLibraryName();
