// The registry content a test runs with, given as the text of a .reg file (UTF-8, as the registry
// editor's own format has it): here the stand-in's registry file, which VISTREL_REGISTRY names;
// on Windows the system's registry, into which the registry editor imports the same text. There
// the tests' keys, the Orvane trees, are removed before a replace and when the object goes, so
// that no test sees what another left; tests that share a registry take the CTest resource lock
// "windows_registry".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temporary_directory.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/call_hooks.h"
#else
#include "tests/support/environment.h"
#endif

class RegistryContent {
 public:
  RegistryContent() {
#ifndef _WIN32
    setEnvironment("VISTREL_REGISTRY", path_);
    replace("");
#endif
  }
  ~RegistryContent() {
#ifdef _WIN32
    import(kRemoveTestKeys);
#else
    unsetEnvironment("VISTREL_REGISTRY");
#endif
  }
  RegistryContent(const RegistryContent&) = delete;
  RegistryContent& operator=(const RegistryContent&) = delete;

  // The tests' keys hold what the text gives, and nothing else.
  void replace(const std::string& body) {
#ifdef _WIN32
    import(kRemoveTestKeys + body);
#else
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << kHeader << body;
#endif
  }

  // The text's keys and values are added, over those that are there already.
  void add(const std::string& body) {
#ifdef _WIN32
    import(body);
#else
    std::ofstream(path_, std::ios::binary | std::ios::app) << "\r\n" << body;
#endif
  }

 private:
  static constexpr const char* kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

#ifdef _WIN32
  static constexpr const char* kRemoveTestKeys =
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane]\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Orvane]\r\n"
      "[-HKEY_CURRENT_USER\\SOFTWARE\\Orvane]\r\n\r\n";

  // The registry editor reads a text without a byte-order mark in the ANSI code page: the text
  // reaches it as UTF-16LE with the mark, as the editor itself exports.
  void import(const std::string& body) {
    const std::string text = std::string(kHeader) + body;
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    wide.data(), static_cast<int>(wide.size())));
    {
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out << "\xff\xfe";
      out.write(reinterpret_cast<const char*>(wide.data()),
                static_cast<std::streamsize>(wide.size() * sizeof(wchar_t)));
    }
    // A process of the fixture, which no test's start log holds (tests/support/call_hooks.h).
    std::wstring command = L"regedit.exe /S \"" + std::filesystem::path(path_).wstring() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(call_hooks::unloggedCreateProcess()(nullptr, command.data(), nullptr, nullptr,
                                                    FALSE, 0, nullptr, nullptr, &startup, &process))
        << "cannot start the registry editor";
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
#endif

  TemporaryDirectory directory_{"vistrel-registry"};
  const std::string path_ = directory_.file("registry.reg");
};
