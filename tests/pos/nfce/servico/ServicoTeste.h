#pragma once
// A throwaway database with pending consumer receipts (NFC-e signed by the engine) and the
// local tax authority in strict mode over mutual TLS, for the tests of the retransmission
// service and of the queue that drives it.
#include "common/base/FiscTimeZone.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/servico/FilaTransmissaoNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/fiscal/FiscTestUtil.h"
#include "simulacao/SefazLocal.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace servicoteste {

// An engine of the tests' shop: test client certificate, São Paulo, homologation, the services
// directory of the local authority (`ini`), the official schemas. A child process passes the
// certificate of its parent (`pfx`: the PKCS#12 bytes), since each process makes its own.
std::unique_ptr<TFiscNFeServicos> NovoMotor(const QString& ini, const QString& pasta, const QByteArray& pfx = {});

// A signed NFC-e numbered `numero` (the fixture of a shop under the Simples Nacional); its key
// and signed XML. `assinar` false: the document as written, unsigned.
struct DocumentoTeste
{
    QString chave;
    QString xml;
};
DocumentoTeste Documento(TFiscNFeServicos& motor, int numero, bool assinar = true);

// What one pass needs on its thread: an engine of its own and a service on the pass's connection.
struct ContextoRodada
{
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TServiceNFCe> servico;
};

// The queue's callback as the back office's main window runs it: retransmit, record the attempt
// (translated reason), answer the success flag. On a queue worker the engine and service are the
// pass's own.
TCallbackRetransmissao CallbackRetransmissao(TDados* dados, const QString& ini, const QString& pasta,
                                             const QByteArray& pfx = {});

// The same in the steps a queue worker overlaps (TPreparoRetransmissao): the receipt prepared on the
// service of its place (TRodadaFila::Vaga, each place with its engine), the attempt recorded as it
// concludes. `etapa`, when set, runs on the worker before each step of a receipt (nfce, step:
// "Preparada" after the preparation, "Concluir" before the conclusion).
TPreparoRetransmissao PreparoRetransmissao(TDados* dados, const QString& ini, const QString& pasta,
                                           const QByteArray& pfx = {},
                                           std::function<void(int nfce, const char* etapa)> etapa = {});

} // namespace servicoteste

class ServicoNFCeTeste : public testsupport::BancoTeste
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A pending receipt: code `codigo`, sale codigo*10, number `numero`, status `situacao`.
    servicoteste::DocumentoTeste Pendente(int codigo, int numero, const QString& situacao = QStringLiteral("O"),
                                          bool assinado = true);
    void Exec(const QString& sql, const QVariantList& params = {});
    QVariant Valor(const QString& sql, const QVariantList& params = {});
    // SITUACAO, ABERTO, FLAG, PROTOCOLO, CHAVE of a receipt.
    QStringList Linha(int codigo);
    QString Xml(int codigo);
    // Events of the service's trace rows of a receipt, in order.
    QStringList Trace(int codigo, bool comMensagens = false);
    // Authorisation requests the authority received for a key.
    int EnviosDaChave(const QString& chave);

    testsupport::RaizesDeTeste raizes;
    TTimeZoneConf fusoAntes;
    QTemporaryDir docs;
    testsupport::SefazLocal sefaz;
    QString ini;
    std::unique_ptr<TFiscNFeServicos> motor;
    std::unique_ptr<TServiceNFCe> servico;
};
