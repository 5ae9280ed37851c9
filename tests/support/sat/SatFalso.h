#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The core of the fake SAT device, shared by the library the tests load by name
// (libsatfalso.so) and by the fake MF-e integrator. It behaves as a device does: checks the
// activation code, the software house's CNPJ and signAC, validates each request against the
// project schema, numbers the CF-e in a state file (so a restarted process meets the same
// device), totals the sale, refuses payments below the total, signs infCFe (RSA-SHA1, C14N 1.0)
// with a test key and answers the "|"-separated texts of the SAT interface.
//
// Settings, from the environment:
//   SATFALSO_ESTADO    state file (counter, sessions, last sale)          required
//   SATFALSO_ESQUEMA   folder of the project schemas                     required
//   SATFALSO_CHAVE     PEM private key that signs                        required
//   SATFALSO_CERT      PEM certificate put into the signature            required
//   SATFALSO_CODIGO    activation code (default "12345678")
//   SATFALSO_CNPJ_SH   software house CNPJ (default "16716114000172")
//   SATFALSO_SIGNAC    signAC expected (default 344 "A")
//   SATFALSO_AGORA     the device's clock, "yyyyMMddHHmmss" (default: now)
//   SATFALSO_CONTROLE  control file of scripted faults, lines "falha=<name>" and optionally
//                      "comando=<command>" and "atraso_ms=<ms>"; faults: sessao_errada,
//                      sessao_zero, vazia, sem_barra, poucos_campos, base64_ruim, atraso, cp1252,
//                      sair_apos_aceitar
//   SATFALSO_DIARIO    call journal, one line per call: the command and its arguments
namespace satfalso {

QByteArray Executar(const QString& comando, int sessao, const QStringList& argumentos);

// Defaults the tests also use.
QString CodigoPadrao();
QString CnpjSoftwareHousePadrao();
QString SignACPadrao();

} // namespace satfalso
