#pragma once
// The program's process-wide services: the application object fills them at start-up and
// clears them at exit; pages reach settings, engines, the player and the shared UI
// resources through them. Tests fill the ones they need. A null member is a service the
// process does not have.
class CAppSettings;
class CEngineHost;
class CPlayerEngine;
class CUiResources;

struct CAppServices
{
    CAppSettings* settings = nullptr;
    CEngineHost* engines = nullptr;
    CPlayerEngine* player = nullptr;
    CUiResources* ui = nullptr;
};

inline CAppServices& AppServices()
{
    static CAppServices services;
    return services;
}
