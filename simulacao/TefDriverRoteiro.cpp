#include "simulacao/TefDriverRoteiro.h"

#include "payments/tef/TefExcecoes.h"
#include "common/base/Ambiente.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

TefDriverRoteiro::TefDriverRoteiro(TFiscTEFAPI* componente, const QString& arquivoRazao)
    : TFiscTEFAPIClassSimulada(componente), provedor(arquivoRazao)
{
    cancelamento.confirmar = false;
}

bool TefDriverRoteiro::Executar(const QString& header, Currency valor)
{
    const RespostaTefRoteiro roteiroAtual = roteiro.isEmpty() ? RespostaTefRoteiro() : roteiro.takeFirst();
    LimparResposta();
    QString recusa;
    if (!ExecutarDialogoTef(*FTEFAPI, roteiroAtual.dialogo, respostasOperador, recusa)) return Recusar(recusa);
    if (roteiroAtual.resultado == RespostaTefRoteiro::Excecao) throw EFiscTEFErro(roteiroAtual.mensagemExcecao);
    if (roteiroAtual.resultado == RespostaTefRoteiro::Recusada)
        return Recusar(roteiroAtual.textoOperador.isEmpty() ? QStringLiteral("Transação negada")
                                                            : roteiroAtual.textoOperador);

    TAprovacaoTef a;
    a.nsu = roteiroAtual.nsu.isEmpty() ? provedor.NovoNSU() : roteiroAtual.nsu;
    provedor.Registrar(a.nsu, roteiroAtual.confirmar ? QStringLiteral("aprovada") : QStringLiteral("concluida"),
                       header);
    a.confirmar = roteiroAtual.confirmar;
    a.rede = roteiroAtual.rede;
    a.autorizacao = roteiroAtual.autorizacao;
    a.textoOperador = roteiroAtual.textoOperador;
    a.pan = roteiroAtual.pan;
    a.via1 = roteiroAtual.via1;
    a.via2 = roteiroAtual.via2;
    return Aprovar(a, valor);
}

bool TefDriverRoteiro::EfetuarPagamento(Currency valor, TFiscTEFModalidadePagamento, const TFiscTEFTiposCartao&,
                                        TFiscTEFModalidadeFinanciamento, quint8, const QDateTime&, const QString&)
{
    VerificarIdentificadorVendaInformado();
    return Executar(QStringLiteral("CRT"), valor);
}

bool TefDriverRoteiro::EfetuarAdministrativa(TFiscTEFOperacao)
{
    return Executar(QStringLiteral("ADM"), Currency());
}

bool TefDriverRoteiro::EfetuarAdministrativa(const QString&)
{
    return Executar(QStringLiteral("ADM"), Currency());
}

bool TefDriverRoteiro::CancelarTransacao(const QString& nsu, const QString&, const QDateTime&, double valor,
                                         const QString&, const QString&)
{
    provedor.Registrar(nsu, QStringLiteral("cancelada"));
    RespostaTefRoteiro r = cancelamento;
    if (r.nsu.isEmpty()) r.nsu = QStringLiteral("C") + nsu;
    roteiro.prepend(r);
    const bool ok = Executar(QStringLiteral("CNC"), Currency::fromDouble(valor));
    // The cancellation's own number is not a transaction of the ledger.
    return ok;
}

void TefDriverRoteiro::Confirmar(const QString& nsu, TFiscTEFStatusTransacao status)
{
    if (aoFinalizar) aoFinalizar(nsu, status);
    provedor.Registrar(nsu, StatusConfirma(status) ? QStringLiteral("confirmada") : QStringLiteral("desfeita"),
                       NomeValor(status));
}

void TefDriverRoteiro::FinalizarTransacao(const QString&, const QString& nsu, const QString&,
                                          TFiscTEFStatusTransacao status)
{
    Confirmar(nsu, status);
}

void TefDriverRoteiro::ResolverTransacaoPendente(TFiscTEFStatusTransacao status)
{
    Confirmar(FComponente->UltimaRespostaTEF()->NSU, status);
}

QString TefDriverRoteiro::ObterDadoPinPad(TFiscTEFAPIDadoPinPad tipo, int, qint16 minLen, qint16 maxLen)
{
    if (minLen == 0 && maxLen == 0) CalcularTamanhosCampoDadoPinPad(tipo, minLen, maxLen);
    ultimoMin = minLen;
    ultimoMax = maxLen;
    return respostasPinPad.isEmpty() ? QString() : respostasPinPad.takeFirst();
}

void RegistrarTefRoteiro(int modelo, const QString& arquivoRazao, std::function<void(TefDriverRoteiro*)> criado)
{
    TFiscTEFAPI::RegistrarDriver(modelo, [arquivoRazao, criado](TFiscTEFAPI* c) {
        auto d = std::make_unique<TefDriverRoteiro>(c, arquivoRazao);
        if (criado) criado(d.get());
        return std::unique_ptr<TFiscTEFAPIClass>(std::move(d));
    });
}
