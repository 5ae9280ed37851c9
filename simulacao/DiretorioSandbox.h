#pragma once
// The services directory the training sandbox hands the engine: the homologation sections of the
// local authority's directory only. Production sections are left out, so an engine configured for
// production finds no address in it and never reaches the stand-in.
#include <QStringList>

namespace testsupport {

// `diretorio`: INI lines as SefazLocal::diretorio() gives them.
QStringList DiretorioHomologacao(const QStringList& diretorio);

// The sandbox's PIX provider: its API's port (FISC_SANDBOX_PIX; the demonstration shop's provider
// row names it as the test address) and the training credentials it accepts, which the demo's
// settings carry. They guard nothing: the sandbox pays only its own charges, on 127.0.0.1.
inline constexpr int kPortaPixSandbox = 9443;
inline constexpr const char* kPixSandboxClientId = "loja-demonstracao";
inline constexpr const char* kPixSandboxClientSecret = "treino-pix-sandbox";
// The receiver's key its charges carry: the demonstration shop's (its CNPJ).
inline constexpr const char* kPixSandboxChave = "11222333000181";
// The sandbox's ports as this process's environment sets them (the sandbox and `dbtool demo`
// read the same variables): the receipt printer (FISC_SANDBOX_IMPRESSORA, 9100) and the PIX API.
int PortaImpressoraSandbox();
int PortaPixSandbox();
// The tax authority's (FISC_SANDBOX_SEFAZ, 9444): fixed, so the QR codes of receipts printed
// in one run (an offline one sent later) still lead to the authority of the next.
int PortaSefazSandbox();
// The product form's web look-ups (FISC_SANDBOX_WEB, 9445: the barcode database, its pictures and
// image service, the resizing proxy and the image search of ProdutosWebFalso) and the NCM
// classifier (FISC_SANDBOX_NCM, 9446); the demo's CONFIG names them and its company carries the
// training token the barcode stand-in accepts.
inline constexpr int kPortaWebSandbox = 9445;
inline constexpr int kPortaNcmSandbox = 9446;
inline constexpr const char* kTokenCosmosSandbox = "treino-cosmos-sandbox";
int PortaWebSandbox();
int PortaNcmSandbox();
// The e-mail server (FISC_SANDBOX_SMTP, 2525; each message in <folder>/emails) and the training
// login it accepts, which the demo's e-mail settings carry (the password stored enciphered, as
// every e-mail password). Homologation only: the server keeps messages on 127.0.0.1, sends none.
inline constexpr int kPortaSmtpSandbox = 2525;
inline constexpr const char* kSmtpSandboxUsuario = "loja@loja-demonstracao.test";
inline constexpr const char* kSmtpSandboxSenha = "treino-smtp-sandbox";
int PortaSmtpSandbox();

} // namespace testsupport
