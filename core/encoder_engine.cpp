/*
 * Loads the encoder library and sends it requests through its one entry point, while keeping it
 * from being unloaded under a running conversion. RunCommand counts itself in m_activeConversions
 * under m_lock and then converts without the lock, so several files can convert at once. Calls
 * that may unload the library wait on m_idle until that count is zero; file queries do not wait,
 * but use the loaded library when conversions are running. When none is running, a query or a
 * conversion reloads the library first. Progress comes back through ProgressCallback on its way to
 * the listener.
 */
#include "core/encoder_engine.h"

#include <QFile>

#include "core/convert_listener.h"
#include "core/encode_args.h"
#include "core/file_system.h"
#include "core/media_info.h"

namespace {

// Hands the engine's progress calls to the listener given as context.
int ProgressCallback(int code, uint16_t subCode, intptr_t value, void* context)
{
    auto* listener = static_cast<CConvertListener*>(context);
    if (!listener)
        return 1;
    switch (code) {
    case VXE_PROGRESS_BEGIN:
        return listener->OnBegin();
    case VXE_PROGRESS_END:
        return listener->OnEnd();
    case VXE_PROGRESS_POSITION:
        return listener->OnProgress(subCode, static_cast<int64_t>(value));
    // For a status the value is a pointer to UTF-8 text, which may be null.
    case VXE_PROGRESS_STATUS: {
        const char* text = reinterpret_cast<const char*>(value);
        return listener->OnStatus(subCode, text ? QString::fromUtf8(text) : QString());
    }
    case VXE_PROGRESS_CANCEL:
        return listener->IsCancelled();
    // Blocks inside the engine's own call until the listener returns, which is what holds the file
    // during a pause.
    case VXE_PROGRESS_HOLD:
        listener->WaitWhilePaused();
        return 0;
    default:
        return 1;
    }
}

// Passed to the library's Attach, which makes its handshake through it.
int SendHandshake(const CEngineLibrary& library, int code, void* argument1, intptr_t argument2)
{
    return library.Call<VEXOENCODERPROC>(code, reinterpret_cast<intptr_t>(argument1), argument2);
}

} // namespace

// Blocks until every running conversion has ended.
CEncoderEngine::~CEncoderEngine()
{
    Detach();
}

// Returns false for any result but Loaded; the error text is filled just for NotLoaded and stays
// empty for the others.
bool CEncoderEngine::Attach(const QString& path)
{
    const auto lock = LockIdle();
    m_errorText.clear();
    if (m_library.IsLoaded()) {
        // The release message needs the library's code, so it has to go out before the unload.
        Send(VXE_MSG_RELEASE, 0, 0);
        m_library.Unload();
    }
    const auto result =
        m_library.Attach(path, VXE_ENTRY_NAME, VXE_INTERFACE_VERSION, &SendHandshake);
    if (result == CEngineLibrary::LoadResult::NotLoaded)
        m_errorText = m_library.GetErrorText();
    return result == CEngineLibrary::LoadResult::Loaded;
}

void CEncoderEngine::Detach()
{
    const auto lock = LockIdle();
    if (m_library.IsLoaded()) {
        Send(VXE_MSG_RELEASE, 0, 0);
        m_library.Unload();
    }
}

// Waits for running conversions too, so it can block as long as they last.
bool CEncoderEngine::IsAttached() const
{
    const auto lock = LockIdle();
    return m_library.IsLoaded();
}

// Takes no lock. The caller either holds m_lock or is counted in m_activeConversions; otherwise
// the library could be unloaded during the call.
int CEncoderEngine::Send(int code, intptr_t argument1, intptr_t argument2)
{
    return m_library.Call<VEXOENCODERPROC>(code, argument1, argument2);
}

// Call with m_lock held and no conversion active.
bool CEncoderEngine::Reload()
{
    if (m_library.IsLoaded()) {
        Send(VXE_MSG_RELEASE, 0, 0);
        m_library.Unload();
    }
    return m_library.Reload() == CEngineLibrary::LoadResult::Loaded;
}

int CEncoderEngine::Call(int code, intptr_t argument1, intptr_t argument2)
{
    const auto lock = LockIdle();
    return Send(code, argument1, argument2);
}

// The returned lock doubles as the answer: owned means the library is loaded and stays so while
// the lock is held, not owned means there is none to ask. Callers must test owns_lock before
// sending.
std::unique_lock<std::mutex> CEncoderEngine::LockForQuery()
{
    std::unique_lock lock(m_lock);
    // Files added while a batch converts (or is paused) are probed at once: the library
    // the conversions run in answers, where reloading it would have to wait for them all.
    const bool loaded = m_activeConversions > 0 ? m_library.IsLoaded() : Reload();
    if (!loaded)
        lock.unlock();
    return lock;
}

// Must not be reached from a listener's callback: the conversion making that call is itself
// counted, so the wait would never end.
std::unique_lock<std::mutex> CEncoderEngine::LockIdle() const
{
    std::unique_lock lock(m_lock);
    // The wait gives m_lock up while it sleeps, so a finishing conversion can take it to lower the
    // count.
    m_idle.wait(lock, [this] { return m_activeConversions == 0; });
    return lock;
}

int CEncoderEngine::RunCommand(const QString& commandText, CConvertListener* listener)
{
    {
        std::lock_guard lock(m_lock);
        // a conversion already running shares the loaded library with this one
        if (m_activeConversions == 0 && !Reload())
            return ENGINE_E_NOTLOADED;
        if (!m_library.IsLoaded())
            return ENGINE_E_NOTLOADED;
        // Raised under the same lock as the checks above, so no unload can slip in between. With
        // two files the first reloads and makes the count 1, the second shares the library and
        // makes it 2.
        ++m_activeConversions;
    }
    // paths in the text keep the bytes of their names
    const QByteArray text = EncodeFileName(commandText);
    CONVERTREQUEST request;
    // The request holds a bare pointer into text, which therefore has to live until Send returns.
    request.commandText = text.constData();
    request.progress = listener ? &ProgressCallback : nullptr;
    request.context = listener;
    const int result = Send(VXE_MSG_CONVERT, 0, reinterpret_cast<intptr_t>(&request));
    {
        std::lock_guard lock(m_lock);
        --m_activeConversions;
    }
    // Several threads may be waiting in LockIdle; each tests the count again when woken.
    m_idle.notify_all();
    return result;
}

int CEncoderEngine::Convert(const CEncodeArgs& args, CConvertListener* listener)
{
    QString text;
    if (!BuildCommandLine(args, text))
        return VXE_E_INVALID;
    return RunCommand(text, listener);
}

// With no listener there is no progress, and nothing through which to cancel or hold the grab.
int CEncoderEngine::GrabFrame(const QString& videoPath, const QString& imagePath, int ms)
{
    return Convert(MakeFrameGrabArgs(videoPath, imagePath, ms), nullptr);
}

int CEncoderEngine::QueryFile(const QString& path, int& caps)
{
    const auto lock = LockForQuery();
    caps = 0;
    if (!lock.owns_lock())
        return ENGINE_E_NOTLOADED;
    const QByteArray name = EncodeFileName(path); // the file's own bytes
    return Send(VXE_MSG_FILECAPS, reinterpret_cast<intptr_t>(name.constData()),
                reinterpret_cast<intptr_t>(&caps));
}

// Returns -1 when no library could be loaded, and 0 both for a failed query and for a file without
// capabilities.
int CEncoderEngine::GetFileCaps(const QString& path)
{
    int caps = 0;
    const int result = QueryFile(path, caps);
    if (result == ENGINE_E_NOTLOADED)
        return -1;
    return result == 0 ? caps : 0;
}

// Hands back the engine's own result code and, unlike Probe, neither clears the record beforehand
// nor indexes the streams.
int CEncoderEngine::ProbeRaw(const QString& path, MEDIAPROBE& record)
{
    const auto lock = LockForQuery();
    if (!lock.owns_lock())
        return ENGINE_E_NOTLOADED;
    const QByteArray name = EncodeFileName(path); // the file's own bytes
    PROBEREQUEST request;
    request.record = &record;
    request.setStreamTable = &CMediaInfo::SetStreamTable;
    return Send(VXE_MSG_PROBE, reinterpret_cast<intptr_t>(name.constData()),
                reinterpret_cast<intptr_t>(&request));
}

// Returns 1 when the file was read, 0 when it is missing or the probe fails, and -1 without a
// library; in that last case info keeps its old content.
int CEncoderEngine::Probe(const QString& path, CMediaInfo& info)
{
    const auto lock = LockForQuery();
    if (!lock.owns_lock())
        return -1;
    info.Clear();
    if (GetFileKind(path) == EFileKind::Missing)
        return 0;
    const QByteArray name = EncodeFileName(path); // the file's own bytes
    PROBEREQUEST request;
    request.record = &info.record;
    request.setStreamTable = &CMediaInfo::SetStreamTable;
    if (Send(VXE_MSG_PROBE, reinterpret_cast<intptr_t>(name.constData()),
             reinterpret_cast<intptr_t>(&request)) != 0)
        return 0;
    info.IndexStreams();
    FORMATNAMEREQUEST format{};
    format.formatName = info.record.formatName;
    // The long name is an extra: if this request fails, the probe still counts as successful.
    if (Send(VXE_MSG_FORMATNAME, reinterpret_cast<intptr_t>(name.constData()),
             reinterpret_cast<intptr_t>(&format)) == 0)
        info.formatLongName = QString::fromUtf8(format.longName);
    return 1;
}

bool CEncoderEngine::BuildCommandLine(const CEncodeArgs& args, QString& text)
{
    // The leading colons pick the free function; without them the method would call itself.
    return ::BuildCommandLine(args, text);
}
