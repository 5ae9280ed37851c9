#pragma once
// The demonstration shop a new user can sell in, laid over the base demonstration data
// (PreencherDemonstracao: company 1, SUPERVISOR, this computer's terminal, menu and rights):
//  - the company in São Paulo with its CNPJ, state registration, address, city code and the
//    simple-national regime;
//  - the cashier user (no supervisor: the rights every user gets, none of the supervisor's
//    screens) tied to the salesperson;
//  - this computer's terminal as the counter: the NFC-e button shown, an ESC/POS printer on the
//    training printer's port, TEF on with the training sandbox's card simulator (tefSimulador),
//    series 1;
//  - payment methods cash, PIX, credit and debit card (TEF) and store credit; PIX charged through
//    the training sandbox's provider (provider row 7 in its test environment: the sandbox's
//    address as the test address, the shop's A1 as the client certificate, no production
//    address, so a company switched to production reaches no stand-in);
//  - the general cash (account 1), the registers "CAIXA 01" and "CAIXA 02", a bank account and the
//    chart entries the company books its openings, sales, transfers and fees under;
//  - products with EAN-13 codes, unit, NCM, CFOP, CSOSN/CST and their IBPT rows, some sold by
//    weight (scale labels), one in sizes, one kit, each in a section (GRUPO) and the brand
//    DIVERSOS; the units they are sold in (UNIDADE); the product sequence past their codes;
//  - customers with CPF or CNPJ;
//  - NF-e (model 55) in series 1, numbered by the fiscal counter;
//  - the NFC-e settings complete in homologation: layout 4.00, QR code 2.00, the security code
//    and its identifier, the official schemas, folders under the demo folder, the A1
//    certificate's file and password, the OpenSSL/libxml2 libraries;
//  - e-mail through the training sandbox's SMTP server on 127.0.0.1 (its port, its training
//    login; the password stored enciphered as every e-mail password).
// Nothing is written outside the database: the certificate file is made by the caller, the
// WhatsApp seal key by demonstracao::CriarChaveSeloZap.
#include <QString>

class TDados;

struct TOpcoesLojaDemonstracao
{
    QString pasta;                        // the demo folder (documents, receipts and certificate under it)
    QString pastaSchemas;                 // the official NF-e/NFC-e schemas
    QString senhaCaixa;                   // the cashier's password; empty: a random one
    int portaImpressora = 9100;           // the training printer's port on 127.0.0.1
    int portaPix = 9443;                  // the training PIX provider's port on 127.0.0.1
    QString pixClientId, pixClientSecret; // the credentials the training PIX provider accepts
    // The product form's web look-ups on 127.0.0.1 (barcode database, pictures, image search) and
    // the NCM classifier; 0: left unset. The barcode database's token is stored enciphered.
    int portaWeb = 0;
    int portaNcm = 0;
    QString tokenCosmos;
    // The training sandbox's e-mail server on 127.0.0.1 and the login it accepts.
    int portaSmtp = 2525;
    QString emailUsuario = QStringLiteral("loja@loja-demonstracao.test");
    QString emailSenha; // clear here; stored enciphered. Empty: no password stored
};

struct TLojaDemonstracao
{
    QString loginCaixa; // "CAIXA"
    QString senhaCaixa; // clear, as chosen or generated
    bool senhaCaixaGerada = false;
    QString arquivoCertificado; // <pasta>/pki/loja-demonstracao-a1.pfx
    QString senhaCertificado;   // password of that file
    QString cnpj;               // the company's CNPJ, digits only (the certificate's subject)
    QString razaoSocial;
};

namespace demonstracao {
// The PIX provider code of the demo (the central bank's standard API).
inline constexpr int kPspPix = 7;
// The CSC of homologation the demo uses and its identifier.
inline constexpr const char* kIdCsc = "000001";
inline constexpr const char* kCsc = "DEMO0123456789ABCDEF0123456789AB";
// Check digit of a GTIN (EAN-8/12/13/14) whose other digits are `semDigito`.
int DigitoGtin(const QString& semDigito);
// The key that seals the WhatsApp messages handed to the messaging program, in the vault
// (TCofre::ArquivoChaveSeloZap()): 32 random bytes written as 64 hexadecimal characters through
// TCofre::Gravar, only when the vault has no such file (a key already there, the shop's or an
// earlier demo's, is kept: the messaging program holds the same one). True when a key was
// written now. The key is never shown nor logged. Raises EFiscException when it cannot be made
// or written.
bool CriarChaveSeloZap();
} // namespace demonstracao

// Completes the shop in the database of `dados` (committed at the end). Raises on failure.
TLojaDemonstracao CompletarLojaDemonstracao(TDados& dados, const TOpcoesLojaDemonstracao& opcoes);
