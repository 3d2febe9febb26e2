#pragma once
#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.h"
#include "support/Session.h"

// A CUPS scheduler of the test's own: its configuration, spool and logs in a
// temporary directory, listening on a free loopback port, with one raw queue
// (the default destination) whose jobs a small backend copies into a file.
// Reason() is empty when it runs, else why it could not be started.
class PrivateCupsd {
 public:
  static constexpr const char* Queue = "ClassPlanTest";

  PrivateCupsd() { Start(); }
  ~PrivateCupsd() { Stop(); }
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  const std::string& Reason() const { return reason_; }
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path JobFile() const { return dir_.Path() / "job.txt"; }
  std::string Log() const { return ReadAll(dir_.Path() / "log" / "error_log"); }

  // Runs body in a fresh thread, where libcups reads its settings anew: this
  // scheduler, no user or system lpoptions, no LPDEST or PRINTER.
  void AsClient(const std::function<void()>& body) const { RunAsClientOf(Server(), body); }
  void RunAsClientOf(const std::string& server, const std::function<void()>& body) const {
    EnvOverride env({{"CUPS_SERVER", server},
                     {"CUPS_SERVERROOT", (dir_.Path() / "client").string()},
                     {"HOME", (dir_.Path() / "home").string()},
                     {"LPDEST", std::nullopt},
                     {"PRINTER", std::nullopt}});
    std::thread t([&] {
      cupsSetServer(server.c_str());
      body();
    });
    t.join();
  }

  // An IPP operation on the queue, such as IPP_OP_PAUSE_PRINTER; call it
  // inside AsClient. False with the reason in error when it failed.
  bool QueueOperation(ipp_op_t op, std::string& error) const {
    ipp_t* request = ippNewRequest(op);
    const std::string uri = "ipp://localhost:" + std::to_string(port_) + "/printers/" + Queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
      error = cupsLastErrorString();
      return false;
    }
    return true;
  }

  // The timeout the tests give a printer that talks to this scheduler: a
  // loaded machine may keep cupsd from answering for seconds, and a wait
  // that gets its answer ends at once.
  static constexpr std::chrono::seconds Patience{60};

  // Waits until the backend has written the job file (returning as soon as
  // it is there; the limit only ends a wait for a job that never comes).
  std::optional<std::string> WaitForJob(std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (std::filesystem::exists(JobFile())) return ReadAll(JobFile());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // A loopback port that nothing listens on.
  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port = ntohs(addr.sin_port);
    close(fd);
    return port;
  }

 private:
  class EnvOverride {
   public:
    explicit EnvOverride(std::map<std::string, std::optional<std::string>> values) {
      for (const auto& [name, value] : values) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        Set(name, value);
      }
    }
    ~EnvOverride() {
      for (const auto& [name, value] : saved_) Set(name, value);
    }

   private:
    static void Set(const std::string& name, const std::optional<std::string>& value) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
  };

  static std::string FindFirst(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates)
      if (access(c, X_OK) == 0) return c;
    return {};
  }

  void Write(const std::filesystem::path& p, const std::string& text, mode_t mode = 0644) {
    std::ofstream(p) << text;
    chmod(p.c_str(), mode);
  }

  void Start() {
    const std::string cupsd = FindFirst({"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"});
    const std::string daemonDir = FindFirst({"/usr/lib/cups/daemon", "/usr/libexec/cups/daemon"});
    if (cupsd.empty() || daemonDir.empty()) {
      reason_ = "cupsd is not installed (package cups)";
      return;
    }
    port_ = FreePort();
    if (port_ == 0) {
      reason_ = "no free loopback port";
      return;
    }
    namespace fs = std::filesystem;
    const fs::path d = dir_.Path();
    for (const char* sub : {"etc", "etc/ppd", "etc/ssl", "state", "cache", "spool", "spool/tmp", "log", "bin",
                            "bin/backend", "client", "home"})
      fs::create_directories(d / sub);
    fs::create_directory_symlink(daemonDir, d / "bin" / "daemon");
    Write(d / "etc" / "cupsd.conf",
          "LogLevel debug\n"
          "Listen 127.0.0.1:" +
              std::to_string(port_) +
              "\n"
              "Browsing No\n"
              "WebInterface No\n"
              "DefaultAuthType None\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
    Write(d / "etc" / "cups-files.conf",
          "ServerRoot " + (d / "etc").string() + "\n" + "ServerBin " + (d / "bin").string() + "\n" + "StateDir " +
              (d / "state").string() + "\n" + "CacheDir " + (d / "cache").string() + "\n" + "RequestRoot " +
              (d / "spool").string() + "\n" + "TempDir " + (d / "spool" / "tmp").string() + "\n" + "Printcap " +
              (d / "printcap").string() + "\n" + "AccessLog " + (d / "log" / "access_log").string() + "\n" +
              "ErrorLog " + (d / "log" / "error_log").string() + "\n" + "PageLog " + (d / "log" / "page_log").string() +
              "\n");
    Write(d / "etc" / "printers.conf",
          std::string("<DefaultPrinter ") + Queue + ">\n" +
              "Info ClassPlan test queue\n"
              "DeviceURI capture:" +
              JobFile().string() +
              "\n"
              "State Idle\nAccepting Yes\nShared No\nJobSheets none none\n"
              "</DefaultPrinter>\n",
          0600);
    // Mode 0700 makes a root scheduler run the backend as root, so it can
    // write into this directory; a user's scheduler runs it as the user.
    Write(d / "bin" / "backend" / "capture",
          "#!/bin/sh\n"
          "[ $# -eq 0 ] && { echo 'file capture \"Unknown\" \"Job capture\"'; exit 0; }\n"
          "out=${DEVICE_URI#capture:}\n"
          "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" && mv \"$out.part\" \"$out\"\n",
          0700);

    const std::string conf = (d / "etc" / "cupsd.conf").string();
    const std::string files = (d / "etc" / "cups-files.conf").string();
    const std::string output = (d / "log" / "cupsd.out").string();
    std::vector<std::string> args = {cupsd, "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc = posix_spawn(&pid_, cupsd.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      pid_ = -1;
      reason_ = "cannot start cupsd";
      return;
    }
    WaitUntilListening();
  }

  void WaitUntilListening() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        reason_ = "cupsd ended at start-up: " + LastLogLine();
        return;
      }
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<std::uint16_t>(port_));
      const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      close(fd);
      if (up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    reason_ = "cupsd did not start listening within 60 s";
  }

  std::string LastLogLine() const {
    std::istringstream in(Log());
    std::string line, last = "(no log)";
    while (std::getline(in, line))
      if (line.rfind("E ", 0) == 0) last = line;
    return last;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

  TempDir dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string reason_;
};
