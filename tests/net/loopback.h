// Test servers for the network tests: cpp-httplib on 127.0.0.1 only, on a port the system
// picks, served from a thread and stopped when the object goes; and a small certificate
// authority made with OpenSSL's C API (a minimal system has no openssl command).
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace nettest {

// A test CA, a server certificate it signed for 127.0.0.1, and one it signed for another
// host name. The CA certificate is also written as a PEM file.
class TestPki {
 public:
  TestPki();
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  X509* serverCert() const { return server_; }
  X509* otherHostCert() const { return otherHost_; }
  EVP_PKEY* serverKey() const { return serverKey_; }
  const std::string& caPemFile() const { return caPem_; }

 private:
  EVP_PKEY *caKey_ = nullptr, *serverKey_ = nullptr;
  X509 *ca_ = nullptr, *server_ = nullptr, *otherHost_ = nullptr;
  std::string caPem_;
};

class LoopbackServer {
 public:
  LoopbackServer();                           // plain HTTP
  LoopbackServer(X509* cert, EVP_PKEY* key);  // HTTPS
  ~LoopbackServer();                          // stops and joins
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& routes() { return *server_; }  // add handlers before Start
  void Start();
  std::string Url(const std::string& path) const;

  // Set when the test ends: long-running handlers check it and return.
  std::atomic<bool> stopping{false};

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::string scheme_;
  int port_ = -1;
};

}  // namespace nettest
