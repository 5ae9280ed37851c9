#include "simulacao/TefDriverRoteiro.h"

#include "payments/tef/TefExcecoes.h"
#include "common/base/Ambiente.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

QString ProvedorTefFalso::NovoNSU() const
{
    int maior = 0;
    for (const QString& l : Eventos()) maior = std::max(maior, l.section(QLatin1Char(';'), 0, 0).toInt());
    return QString::number(maior + 1).rightJustified(6, QLatin1Char('0'));
}

void ProvedorTefFalso::Registrar(const QString& nsu, const QString& estado, const QString& status)
{
    QFile f(FArquivo);
    if (f.open(QIODevice::Append)) {
        f.write((nsu + QLatin1Char(';') + estado + QLatin1Char(';') + status + QLatin1Char('\n')).toUtf8());
        f.flush();
    }
}

QStringList ProvedorTefFalso::Eventos() const
{
    QFile f(FArquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ProvedorTefFalso::Estado(const QString& nsu) const
{
    QString e;
    for (const QString& l : Eventos())
        if (l.section(QLatin1Char(';'), 0, 0) == nsu) e = l.section(QLatin1Char(';'), 1, 1);
    return e;
}

int ProvedorTefFalso::Contar(const QString& estado) const
{
    int n = 0;
    for (const QString& l : Eventos()) n += l.section(QLatin1Char(';'), 1, 1) == estado;
    return n;
}

// ---------------------------------------------------------------------------------------------

void TefRespRoteiro::ConteudoToProperty()
{
    ImagemComprovante1aVia.clear();
    ImagemComprovante2aVia.clear();
    ValorTotal = 0;
    QString pan;
    for (int i = 0; i < Conteudo().Count(); ++i) {
        const TFiscTEFLinha& l = Conteudo().GetLinha(i);
        const QString v = l.Informacao.AsString();
        switch (l.Identificacao) {
        case 9:
            Sucesso = v == QLatin1String("0");
            StatusTransacao = v;
            break;
        case 12:
            NSU = v;
            break;
        case 13:
            CodigoAutorizacaoTransacao = v;
            break;
        case 15:
            DataHoraTransacaoLocal = l.Informacao.AsTimeStampSQL();
            DataHoraTransacaoComprovante = DataHoraTransacaoLocal;
            break;
        case 27:
            Finalizacao = v;
            break;
        case 30:
            TextoEspecialOperador = v;
            break;
        case 710:
            ImagemComprovante1aVia << v;
            break;
        case 712:
            ImagemComprovante2aVia << v;
            break;
        default:
            if (l.Identificacao == CTEF_RESP_IDENTIFICACAO && l.Sequencia == CTEF_RESP_JSON)
                pan = QJsonDocument::fromJson(v.toUtf8()).object().value(QStringLiteral("pan")).toString();
            ProcessarTipoInterno(l);
            break;
        }
    }
    QtdLinhasComprovante = int(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
    Credito = true;
    if (!pan.isEmpty()) SetPAN(pan);
}

// ---------------------------------------------------------------------------------------------

TefDriverRoteiro::TefDriverRoteiro(TFiscTEFAPI* componente, const QString& arquivoRazao)
    : TFiscTEFAPIClass(componente), provedor(arquivoRazao)
{
    FTEFRespClass = ClasseResposta<TefRespRoteiro>();
    cancelamento.confirmar = false;
}

void TefDriverRoteiro::Inicializar()
{
    TFiscTEFAPIClass::Inicializar();
}

void TefDriverRoteiro::InterpretarRespostaAPI()
{
    TFiscTEFResp* r = FComponente->UltimaRespostaTEF();
    r->Clear();
    if (!FTemResposta) {
        r->TextoEspecialOperador = QStringLiteral("Sem resposta do provedor");
        r->Sucesso = false;
        return;
    }
    r->Conteudo() = FResposta;
    r->ConteudoToProperty();
    FTemResposta = false;
    FResposta.Clear();
}

bool TefDriverRoteiro::Executar(const QString& header, Currency valor)
{
    const RespostaTefRoteiro roteiroAtual = roteiro.isEmpty() ? RespostaTefRoteiro() : roteiro.takeFirst();
    TFiscTEFAPI* c = FTEFAPI;
    FTemResposta = false;
    FResposta.Clear();
    auto recusar = [this](const QString& texto) {
        FResposta.GravaInformacao(9, 0, QStringLiteral("5"));
        FResposta.GravaInformacao(30, 0, texto);
        FTemResposta = true;
        return false;
    };
    for (const PassoTefRoteiro& p : roteiroAtual.dialogo) {
        switch (p.tipo) {
        case PassoTefRoteiro::Mensagem:
            if (c->QuandoExibirMensagem) c->QuandoExibirMensagem(p.texto, p.tela, p.milissegundos);
            break;
        case PassoTefRoteiro::Menu: {
            int item = -1;
            if (c->QuandoPerguntarMenu) c->QuandoPerguntarMenu(p.texto, p.opcoes, item);
            respostasOperador << QString::number(item);
            if (item < 0) return recusar(QStringLiteral("Operação cancelada"));
            break;
        }
        case PassoTefRoteiro::Campo: {
            TFiscTEFAPIDefinicaoCampo d;
            d.TituloPergunta = p.texto;
            QString resposta;
            bool validado = false, cancelado = false;
            if (c->QuandoPerguntarCampo) c->QuandoPerguntarCampo(d, resposta, validado, cancelado);
            respostasOperador << resposta;
            if (cancelado) return recusar(QStringLiteral("Operação cancelada"));
            break;
        }
        case PassoTefRoteiro::Esperar:
            for (int i = 0; i < p.esperas; ++i) {
                bool cancelar = false;
                if (c->QuandoEsperarOperacao) c->QuandoEsperarOperacao(p.operacao, cancelar);
                if (cancelar) return recusar(QStringLiteral("Operação cancelada pelo operador"));
            }
            break;
        case PassoTefRoteiro::QRCode:
            if (c->ExibicaoQRCode == qrapiExibirPinPad)
                c->ExibirQRCodePinPad(p.texto);
            else if (c->QuandoExibirQRCode)
                c->QuandoExibirQRCode(p.texto);
            break;
        }
    }
    if (roteiroAtual.resultado == RespostaTefRoteiro::Excecao) throw EFiscTEFErro(roteiroAtual.mensagemExcecao);
    if (roteiroAtual.resultado == RespostaTefRoteiro::Recusada)
        return recusar(roteiroAtual.textoOperador.isEmpty() ? QStringLiteral("Transação negada")
                                                            : roteiroAtual.textoOperador);

    const QString nsu = roteiroAtual.nsu.isEmpty() ? provedor.NovoNSU() : roteiroAtual.nsu;
    provedor.Registrar(nsu, roteiroAtual.confirmar ? QStringLiteral("aprovada") : QStringLiteral("concluida"), header);
    FResposta.GravaInformacao(9, 0, QStringLiteral("0"));
    FResposta.GravaInformacao(12, 0, nsu);
    FResposta.GravaInformacao(13, 0, roteiroAtual.autorizacao);
    TFiscInformacao quando;
    quando.SetAsTimeStampSQL(TAmbiente::Atual().Agora());
    FResposta.GravaInformacao(15, 0, quando);
    FResposta.GravaInformacao(27, 0, QStringLiteral("FIN") + nsu);
    FResposta.GravaInformacao(30, 0, roteiroAtual.textoOperador);
    FResposta.GravaInformacao(50, 0, QStringLiteral("REC") + nsu);
    TFiscInformacao v;
    v.SetAsFloat(valor.toDouble());
    FResposta.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_VALOR_TRANSACAO, v);
    FResposta.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_REDE, roteiroAtual.rede);
    if (roteiroAtual.confirmar)
        FResposta.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_CONFIRMAR, QStringLiteral("True"));
    for (int i = 0; i < roteiroAtual.via1.size(); ++i) FResposta.GravaInformacao(710, i + 1, roteiroAtual.via1[i]);
    for (int i = 0; i < roteiroAtual.via2.size(); ++i) FResposta.GravaInformacao(712, i + 1, roteiroAtual.via2[i]);
    QJsonObject bruto{{QStringLiteral("nsu"), nsu}, {QStringLiteral("rede"), roteiroAtual.rede}};
    if (!roteiroAtual.pan.isEmpty()) bruto.insert(QStringLiteral("pan"), roteiroAtual.pan);
    FResposta.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_JSON,
                              QString::fromUtf8(QJsonDocument(bruto).toJson(QJsonDocument::Compact)));
    FTemResposta = true;
    return true;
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
