// vistrel_renderer: the renderer stand-in. Started with no command line (renderer_settings.h),
// it listens on 127.0.0.1 at the first free port from its first one, records the port in the
// registry and in the instance folder, stores every transfer it receives (transfer_receiver.h),
// and ends after its idle time or on SIGTERM (or SIGINT), removing its instance entry; on
// Windows on a console's control event (Ctrl+C, Ctrl+Break, the console closing, logoff,
// shutdown).
#include <signal.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/live/instance_folder.h"
#include "platform/live/live_socket.h"
#include "platform/live/renderer_settings.h"
#include "platform/live/transfer_receiver.h"
#include "platform/win32/win32.h"

namespace {

using Clock = std::chrono::steady_clock;
using vistrel_live::RendererSettings;
using vistrel_live::Socket;

constexpr int sliceMs = 100;  // how long a wait runs before the stop request is looked at
constexpr size_t receiveBufferSize = 256 * 1024;

volatile std::sig_atomic_t stopRequested = 0;

#ifdef _WIN32
std::atomic<bool> stopped{false};

// Runs on a thread of its own. Windows ends the process once the handler of a closing console,
// logoff or shutdown returns: it waits until main has ended cleanly.
BOOL WINAPI requestStop(DWORD event) {
  stopRequested = 1;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    while (!stopped) Sleep(sliceMs / 10);
  }
  return TRUE;
}

void stopOnRequest() { SetConsoleCtrlHandler(requestStop, TRUE); }
void noteStopped() { stopped = true; }
#else
void requestStop(int) { stopRequested = 1; }

void stopOnRequest() {
  struct sigaction stop = {};
  stop.sa_handler = requestStop;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}
void noteStopped() {}
#endif

Clock::duration idleTime(const RendererSettings& settings) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(settings.idleSeconds));
}

// "SyncoraPort" and "SyncoraMaxPort" under HKEY_CURRENT_USER\SOFTWARE\Orvane\Vistrel <major>.
void recordPort(const RendererSettings& settings, int port) {
  const std::wstring key = L"SOFTWARE\\Orvane\\Vistrel " + std::to_wstring(settings.versionMajor);
  HKEY opened;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS) {
    std::fprintf(stderr, "vistrel_renderer: the registry cannot record port %d\n", port);
    return;
  }
  const DWORD values[2] = {static_cast<DWORD>(port), static_cast<DWORD>(settings.lastPort)};
  RegSetValueExW(opened, L"SyncoraPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[0]),
                 sizeof(DWORD));
  RegSetValueExW(opened, L"SyncoraMaxPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&values[1]),
                 sizeof(DWORD));
  RegCloseKey(opened);
}

// Receives one connection's transfer until it ends, breaks, is cut off or stays silent for the
// idle time, or a stop is requested; answers a whole transfer once it is stored.
void serve(Socket connection, const RendererSettings& settings, int port) {
  vistrel_live::TransferReceiver receiver(settings.outputFolder, port);
  std::vector<char> buffer(receiveBufferSize);
  auto silentSince = Clock::now();
  while (!stopRequested) {
    const long received =
        vistrel_live::receiveSome(connection, buffer.data(), buffer.size(), sliceMs);
    if (received == vistrel_live::receiveTimedOut) {
      if (Clock::now() - silentSince >= idleTime(settings)) break;
      continue;
    }
    if (received <= 0) break;
    silentSince = Clock::now();
    if (!receiver.take(buffer.data(), static_cast<size_t>(received))) break;
  }
  const std::string answer = receiver.finish();
  if (!answer.empty()) vistrel_live::sendAll(connection, answer.data(), answer.size(), 10000);
  vistrel_live::closeSocket(connection);
}

}  // namespace

int main() {
  stopOnRequest();

  const RendererSettings settings = vistrel_live::rendererSettings();
  int port = settings.firstPort;
  Socket listener = vistrel_live::listenOnLoopback(port);
  while (listener == vistrel_live::noSocket && port < settings.lastPort) {
    listener = vistrel_live::listenOnLoopback(++port);
  }
  if (listener == vistrel_live::noSocket) {
    std::fprintf(stderr, "vistrel_renderer: no free port from %d to %d\n", settings.firstPort,
                 settings.lastPort);
    return 1;
  }

  {
    vistrel_live::InstanceEntry entry;
    if (!entry.publish(settings.instanceFolder, {settings.versionMajor, port})) {
      std::fprintf(stderr, "vistrel_renderer: no instance entry in %s\n",
                   settings.instanceFolder.c_str());
    }
    recordPort(settings, port);

    auto idleSince = Clock::now();
    while (!stopRequested && Clock::now() - idleSince < idleTime(settings)) {
      if (!vistrel_live::waitReadable(listener, sliceMs)) continue;
      const Socket connection = vistrel_live::acceptConnection(listener);
      if (connection == vistrel_live::noSocket) continue;
      serve(connection, settings, port);
      idleSince = Clock::now();
    }
  }  // the instance entry goes while the port is still this renderer's
  vistrel_live::closeSocket(listener);
  noteStopped();
  return 0;
}
