#include "loopback.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace nettest {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Both certificates go into the context because some values are worked out from them: "hash"
  // from the subject's public key, "keyid" from the issuer's key identifier.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, so the extension made here still has to be freed.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Signed by `issuer` with `issuerKey`, or self-signed when both are null.
X509* MakeCert(EVP_PKEY* key, const char* commonName, const char* altName, X509* issuer, EVP_PKEY* issuerKey,
               long serial) {
  X509* cert = X509_new();
  Check(cert != nullptr, "X509_new");
  // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Starting an hour in the past tolerates small clock differences.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                             -1, 0);
  X509* signer = issuer ? issuer : cert;
  // The subject must be filled in by now: a self-signed certificate copies its own as the issuer.
  X509_set_issuer_name(cert, X509_get_subject_name(signer));
  AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    AddExtension(cert, signer, NID_subject_alt_name, altName);
    AddExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  } else {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers every field set above.
  Check(X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

}  // namespace

TestPki::TestPki() {
  caKey_ = EVP_EC_gen("P-256");
  serverKey_ = EVP_EC_gen("P-256");
  Check(caKey_ && serverKey_, "EVP_EC_gen");
  ca_ = MakeCert(caKey_, "Coloring Book Test CA", nullptr, nullptr, nullptr, 1);
  server_ = MakeCert(serverKey_, "127.0.0.1", "IP:127.0.0.1", ca_, caKey_, 2);
  otherHost_ = MakeCert(serverKey_, "other.invalid", "DNS:other.invalid", ca_, caKey_, 3);
  // One file per CA: several may live at once in a process (and one may outlive another).
  static std::atomic<int> made{0};
  caPem_ = (std::filesystem::temp_directory_path() /
            ("net-test-ca-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".pem"))
               .string();
  FILE* f = std::fopen(caPem_.c_str(), "w");
  Check(f != nullptr, "CA file");
  Check(PEM_write_X509(f, ca_) == 1, "PEM_write_X509");
  std::fclose(f);
}

TestPki::~TestPki() {
  std::remove(caPem_.c_str());
  X509_free(otherHost_);
  X509_free(server_);
  X509_free(ca_);
  EVP_PKEY_free(serverKey_);
  EVP_PKEY_free(caKey_);
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}

LoopbackServer::LoopbackServer(X509* cert, EVP_PKEY* key)
    : server_(std::make_unique<httplib::SSLServer>(cert, key)), scheme_("https") {}

void LoopbackServer::Start() {
  server_->set_tcp_nodelay(true);  // else a keep-alive request stalls about 45 ms
  // One request a connection: a worker never lingers in keep-alive when the server stops.
  server_->set_keep_alive_max_count(1);
  // Binding here, before the thread starts, means the port is known when Start returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Connections queue on the bound socket meanwhile; this only keeps stop() from racing.
  for (int i = 0; i < 500 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LoopbackServer::~LoopbackServer() {
  stopping = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace nettest
