// sandbox_service: the bank's onboarding service and its online-channel (Tarsk) service,
// played on loopback HTTPS for the tests and the demo.
//
// Command line:
//   sandbox_service [--port N] [--ca-out FILE] [--cert FILE --key FILE]
//                   [--tarsk-token-key TEXT] [--tarsk-csrf-token TEXT] [--control-stdin]
//
//   --port N            listen on 127.0.0.1:N; 0 (the default) picks a free port.
//   --ca-out FILE       where to write, as PEM, the CA certificate that clients must trust
//                       (default: ca.pem in a new owner-only folder onboarding-sandbox-XXXXXX
//                       of the temporary folder, removed with the file when the service ends).
//                       A new CA and a server certificate for IP 127.0.0.1 and DNS localhost
//                       are made at every start.
//   --cert/--key FILE   serve this PEM certificate and key instead; clients then trust --cert.
//   --tarsk-token-key, --tarsk-csrf-token
//                       the tokens the Tarsk service accepts in "TokenKey" and "x-csrf-token"
//                       (default: random at every start).
//   --control-stdin     take steering commands as JSON lines on stdin (the test launcher's
//                       channel, private to the parent process); the service ends when stdin
//                       closes. Without it the service runs until SIGINT or SIGTERM.
//
// Once listening it writes one JSON line to stdout and nothing else there:
//   {"port":N,"onboarding":"https://127.0.0.1:N/onboarding/","tarsk":"https://127.0.0.1:N/tarsk/",
//    "ca":"<PEM file>","tarskTokenKey":"…","tarskCsrfToken":"…","otp":"123456"}
// The module takes "onboarding" as its service base address and "tarsk" as the host's
// "tarsk_url", with the two tokens as "tarsk_token_key" and "tarsk_xcsrf_token". One line per
// request goes to stderr (method, path without query, status); no token, password or body.
//
// Sandbox data:
//   One-time password: "123456" for both confirmations. A password session takes five wrong
//   passwords; the fifth spends it ("LEAD-07") and a new registration or "registerOTP" is needed.
//   Registration answers "LEAD-01" (password sent) for a new identity-card number; the same
//   number registered again with another phone number answers "LEAD-02" with the number on
//   record, until "update-phone" replaces it. Every application keeps its progress code, which
//   advances with its calls ("2" after the account choice, "3-1" front, "3-2" back, "3-3" video,
//   "4-1" and "4-2" the two forms), so registering the same number again resumes there.
//   Prepared identity-card numbers:
//     990000000010 → lastStep "1"     990000000031 → "3-1"     990000000041 → "4-1"
//     990000000020 → "2"              990000000032 → "3-2"     990000000042 → "4-2"
//     990000000030 → "3-0"            990000000033 → "3-3"
//     990000000077 → "3-0" with type "SPECIAL"
//     990000000009 → registration "LEAD-09", the core-banking phone is 0912345678
//     990000000004 → confirmation "LEAD-04" (already a digital-banking customer)
//     990000000005 → confirmation "LEAD-05" (with its message)
//   Referrer codes 12345 and 67890 are known; any other gives an empty name.
//   Uploaded videos (onboarding and Tarsk alike) must be MP4 or QuickTime files whose movie
//   header gives 7.5 to 8.5 s; any other is refused as an invalid video.
//   Account search offers three numbers per length in the range that end in the typed digits.
//
// Steering commands (stdin, one JSON object a line, answered by one line {"id":…,"ok":…}):
//   {"id":1,"cmd":"setFault","path":"user-api/…","fault":{"kind":"delay"|"http500"|"notJson"|
//        "wrongJsonType"|"drop"|"answer"|"endless","delayMs":…,"afterHeaders":…,"member":"data.x",
//        "status":…,"bodyBase64":"…" (or "body":"…"),"contentType":"…","padTo":…,"times":…}}
//        ("padTo": an answer's body is followed by spaces up to that many bytes)
//   {"id":2,"cmd":"clearFault","path":"…"}  {"cmd":"clearFaults"}  {"cmd":"requests"}
//   {"cmd":"answers"}  {"cmd":"clearRequests"}  {"cmd":"reset"}  {"cmd":"stop"}
// Paths are relative to the service base, without query; "*" is every path. Each recorded
// request carries its "answer": "pending" until the answer has gone out whole ("sent") or the
// connection ended first ("dropped": a drop fault, or a client that left); "answers" lists only
// the path and answer of each request, for a test that waits for one.
#include "sandbox/checks.h"
#include "sandbox/dispatcher.h"
#include "sandbox/https_server.h"
#include "sandbox/log_line.h"
#include "sandbox/onboarding_service.h"
#include "sandbox/steering.h"
#include "sandbox/tarsk_service.h"
#include "sandbox/tls_identity.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace sandbox;

namespace {

struct Arguments {
    int port = 0;
    std::string caOut;
    std::string cert;
    std::string key;
    std::string tokenKey;
    std::string csrfToken;
    bool controlStdin = false;
};

[[noreturn]] void usage(const std::string& problem) {
    std::cerr << "sandbox_service: " << problem << "\n"
              << "usage: sandbox_service [--port N] [--ca-out FILE] [--cert FILE --key FILE]\n"
                 "                       [--tarsk-token-key TEXT] [--tarsk-csrf-token TEXT]\n"
                 "                       [--control-stdin]\n";
    std::exit(2);
}

Arguments parseArguments(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--port") {
            const std::string v = value();
            if (!isDigits(v) || v.size() > 5 || std::stoi(v) > 65535)
                usage("bad port " + v);
            a.port = std::stoi(v);
        } else if (arg == "--ca-out") {
            a.caOut = value();
        } else if (arg == "--cert") {
            a.cert = value();
        } else if (arg == "--key") {
            a.key = value();
        } else if (arg == "--tarsk-token-key") {
            a.tokenKey = value();
        } else if (arg == "--tarsk-csrf-token") {
            a.csrfToken = value();
        } else if (arg == "--control-stdin") {
            a.controlStdin = true;
        } else if (arg == "--help" || arg == "-h") {
            usage("the onboarding and Tarsk sandbox on loopback HTTPS");
        } else {
            usage("unknown argument " + arg);
        }
    }
    if (a.cert.empty() != a.key.empty())
        usage("--cert and --key go together");
    if (a.tokenKey.empty())
        a.tokenKey = randomHex();
    if (a.csrfToken.empty())
        a.csrfToken = randomHex();
    return a;
}

Json control(const Json& command, Steering& steering, OnboardingService& onboarding) {
    const std::string cmd = command.value("cmd", std::string());
    Json answer{{"id", command.value("id", 0)}, {"ok", true}};
    if (cmd == "setFault") {
        steering.setFault(command.value("path", std::string()),
                          faultFromJson(command.value("fault", Json::object())));
    } else if (cmd == "clearFault") {
        steering.clearFault(command.value("path", std::string()));
    } else if (cmd == "clearFaults") {
        steering.clearFaults();
    } else if (cmd == "requests") {
        answer["requests"] = steering.requests();
    } else if (cmd == "answers") {
        answer["answers"] = steering.answers();
    } else if (cmd == "clearRequests") {
        steering.clearRequests();
    } else if (cmd == "reset") {
        steering.clearFaults();
        steering.clearRequests();
        onboarding.reset();
    } else if (cmd != "stop") {
        throw std::invalid_argument("unknown command");
    }
    return answer;
}

// Signals are taken by one thread with sigwait, so every other thread blocks them.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return signals;
}

// The CA certificate file that clients trust, and whether this run wrote it.
struct CaFile {
    std::string path;
    bool ownFolder = false;  // written into a folder of its own, which goes with it
    bool written = false;
};

struct ServedIdentity {
    TlsIdentity identity;
    CaFile caFile;
};

// The certificate to serve, made anew or loaded as the arguments say; none (said on stderr)
// when that fails.
std::optional<ServedIdentity> serveIdentity(const Arguments& args) {
    ServedIdentity served;
    // A name of its own in the shared temporary folder, where anyone may have left a link at a
    // name that could be foreseen.
    served.caFile.ownFolder = args.cert.empty() && args.caOut.empty();
    served.caFile.written = args.cert.empty();
    try {
        if (!args.cert.empty()) {
            served.identity = loadIdentity(args.cert, args.key);
            served.caFile.path = args.cert;
        } else {
            served.identity = makeLoopbackIdentity();
            X509* const authority = served.identity.issuer.get();
            if (served.caFile.ownFolder) {
                served.caFile.path = writeCertificateInOwnFolder(
                    authority, std::filesystem::temp_directory_path().string());
            } else {
                writeCertificatePem(authority, args.caOut);
                served.caFile.path = args.caOut;
            }
        }
    } catch (const std::exception& e) {
        sandbox::logLine(std::string("sandbox_service: ") + e.what());
        return std::nullopt;
    }
    return served;
}

// The file this run wrote goes with it; a given certificate stays.
void removeCaFile(const CaFile& caFile) {
    std::error_code failure;
    if (caFile.ownFolder) {
        if (!removeCertificateFolder(caFile.path))
            sandbox::logLine("sandbox_service: cannot remove the folder of " + caFile.path);
    } else if (caFile.written && !std::filesystem::remove(caFile.path, failure) && failure) {
        sandbox::logLine("sandbox_service: cannot remove " + caFile.path + ": " +
                         failure.message());
    }
}

void configure(HttpsServer& server) {
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(30);
    server.set_write_timeout(30);
    server.set_payload_max_length(64 * 1024 * 1024);
}

// The port bound on 127.0.0.1 (a free one for 0), or -1.
int bindLoopback(HttpsServer& server, int port) {
    if (port == 0)
        return server.bind_to_any_port("127.0.0.1");
    return server.bind_to_port("127.0.0.1", port) ? port : -1;
}

// The one line on stdout that tells the launcher where the services are.
void announce(int port, const std::string& caFile, const TarskService& tarsk) {
    const std::string base = "https://127.0.0.1:" + std::to_string(port);
    std::cout << Json{{"port", port},
                      {"onboarding", base + "/onboarding/"},
                      {"tarsk", base + "/tarsk/"},
                      {"ca", caFile},
                      {"tarskTokenKey", tarsk.tokenKey()},
                      {"tarskCsrfToken", tarsk.csrfToken()},
                      {"otp", OnboardingService::kOneTimePassword}}
                     .dump()
              << std::endl;
    sandbox::logLine("sandbox: listening on " + base);
}

// Answers the steering commands on stdin, one line each, until "stop" or the end of stdin.
void serveControlLines(Steering& steering, OnboardingService& onboarding) {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        Json answer;
        Json command = Json::parse(line, nullptr, false);
        try {
            if (!command.is_object())
                throw std::invalid_argument("not a JSON object");
            answer = control(command, steering, onboarding);
        } catch (const std::exception& e) {
            answer = Json{{"id", command.is_object() ? command.value("id", 0) : 0},
                          {"ok", false},
                          {"error", e.what()}};
        }
        std::cout << answer.dump() << std::endl;
        if (command.is_object() && command.value("cmd", std::string()) == "stop")
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parseArguments(argc, argv);
    const sigset_t signals = blockStopSignals();
    const std::optional<ServedIdentity> served = serveIdentity(args);
    if (!served)
        return 1;
    const CaFile& caFile = served->caFile;

    Steering steering;
    OnboardingService onboarding;
    TarskService tarsk(args.tokenKey, args.csrfToken);
    Dispatcher dispatcher(
        steering, {{"onboarding", "/onboarding/", &onboarding}, {"tarsk", "/tarsk/", &tarsk}});
    HttpsServer server(served->identity);
    configure(server);
    dispatcher.install(server);

    const int port = bindLoopback(server, args.port);
    if (port <= 0) {
        sandbox::logLine("sandbox_service: cannot listen on 127.0.0.1:" +
                         std::to_string(args.port));
        removeCaFile(caFile);
        return 1;
    }
    std::thread listener([&server] { server.listen_after_bind(); });
    // A stop before the accept loop runs would be lost, so it is running before anyone knows
    // the address.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::once_flag stopped;
    auto stopAll = [&] {
        std::call_once(stopped, [&] {
            steering.stop();
            server.shutdown();
        });
    };
    std::atomic<bool> ending{false};
    std::thread signalWatcher([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        if (ending)
            return;
        stopAll();
        // In control mode the main thread may sit in a read of stdin: end the process here,
        // without leaving the certificate file that a normal end removes.
        if (args.controlStdin) {
            removeCaFile(caFile);
            std::_Exit(0);
        }
    });

    announce(port, caFile.path, tarsk);
    if (args.controlStdin) {
        serveControlLines(steering, onboarding);
        ending = true;
        stopAll();
        listener.join();
        // The signal watcher waits in sigwait; raising one lets it end normally.
        pthread_kill(signalWatcher.native_handle(), SIGTERM);
        signalWatcher.join();
    } else {
        listener.join();
        signalWatcher.join();
    }
    removeCaFile(caFile);
    return 0;
}
