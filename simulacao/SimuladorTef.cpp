/*
 * Plays a card payment provider over HTTPS, with one handler that receives the GET and POST
 * requests, records them, checks them and dispatches them by path. A payment takes two calls: the
 * first stores an operation and returns its id with the dialogue steps for the client to play, the
 * second brings the operator's answers back, takes the operation out of the map and decides. From
 * then on the transaction lives in the ledger under its NSU, where confirmation, undoing and
 * cancellation find it. One mutex covers the operations, the id counter and the request list, so
 * dispatched requests run one at a time.
 */
#include "simulacao/SimuladorTef.h"

#include "common/base/FiscException.h"
#include "payments/tef/TefSimulador.h"
#include "simulacao/TestHttpsServer.h"
#include "simulacao/TestPki.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

namespace testsupport {

// UTF-8 bytes in a plain char string, so it has to go through QString::fromUtf8 before use, as
// Comprovante does; it prints it as the first and the last line of a receipt.
const char* const SimuladorTef::kMarca = "SIMULAÇÃO — SEM VALOR";

namespace {

const QString kRede = QStringLiteral("SIMULADOR TEF");
const QString kBandeira = QStringLiteral("CARTAO TREINO");

QJsonObject erro(const QString& texto)
{
    return QJsonObject{{QStringLiteral("erro"), texto}};
}

// A declined payment is still a status 200 whose JSON has `aprovada` false. Other statuses mean
// that the request itself was refused: 400, 403 or 404.
void responder(httplib::Response& res, const QJsonObject& o, int status = 200)
{
    res.status = status;
    res.set_content(QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(), "application/json");
}

// The locale is named so that the text does not depend on the machine's settings: 1234.5 gives "R$
// 1.234,50". The conversion to double serves the display only.
QString reais(Currency v)
{
    return QStringLiteral("R$ ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
}

TPassoDialogoTef mensagem(const QString& texto, TFiscTEFAPITela tela)
{
    TPassoDialogoTef p;
    p.tipo = TPassoDialogoTef::Mensagem;
    p.texto = texto;
    p.tela = tela;
    return p;
}

TPassoDialogoTef espera(TFiscTEFAPIOperacaoAPI operacao, int vezes, int intervaloMs)
{
    TPassoDialogoTef p;
    p.tipo = TPassoDialogoTef::Esperar;
    p.operacao = operacao;
    p.esperas = vezes;
    p.intervaloMs = intervaloMs;
    return p;
}

// The operator's choice comes back as an index counted from 0, not as the number printed in the
// option: "2 - DÉBITO" is answered with 1.
TPassoDialogoTef menu(const QString& titulo, const QStringList& opcoes)
{
    TPassoDialogoTef p;
    p.tipo = TPassoDialogoTef::Menu;
    p.texto = titulo;
    p.opcoes = opcoes;
    return p;
}

} // namespace

// The routes are registered before the server starts, and the start comes last, when the ledger
// and the other members already exist, because a request may arrive at once.
SimuladorTef::SimuladorTef(const QString& arquivoRazao, int porta, int intervaloMs)
    : m_razao(arquivoRazao), m_intervaloMs(intervaloMs)
{
    m_servidor = std::make_unique<TestHttpsServer>(TestPki::get().servidorCertFile, TestPki::get().servidorKeyFile);
    auto atender = [this](const httplib::Request& req, httplib::Response& res) {
        {
            // The lock has its own block because the same handler takes m_trava again below, and
            // std::mutex can't be locked twice by one thread.
            std::lock_guard lk(m_trava);
            m_pedidos.push_back(req.method + " " + req.path);
        }
        const QString caminho = QString::fromStdString(req.path);
        // Answered before the body is parsed, since a GET carries no JSON and no `ambiente`.
        if (req.method == "GET" && caminho == QLatin1String("/tef/estado")) {
            responder(res, QJsonObject{{QStringLiteral("simulador"), QStringLiteral("cartões de treinamento")},
                                       {QStringLiteral("versao"), QStringLiteral("1.0")},
                                       {QStringLiteral("ambiente"), QStringLiteral("homologacao")}});
            return;
        }
        QJsonParseError e{};
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &e);
        // Any GET other than the state query ends here with 400, as do unreadable JSON and JSON
        // that is not an object.
        if (req.method != "POST" || e.error != QJsonParseError::NoError || !d.isObject()) {
            responder(res, erro(QStringLiteral("pedido inválido")), 400);
            return;
        }
        const QJsonObject pedido = d.object();
        // Checked before the path, so a request without the right environment gets 403 even for an
        // unknown path.
        if (pedido.value(QStringLiteral("ambiente")).toString() != QLatin1String("homologacao")) {
            responder(res, erro(QStringLiteral("o simulador de cartões só atende em homologação")), 403);
            return;
        }
        // "/tef/operacoes/OP000001/conclusao" gives four parts: the kind of resource is at index
        // 1, its id or NSU at 2 and the action at 3.
        const QStringList partes = caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts); // tef, ...
        // Held until the answer is built. Iniciar, Concluir and Cancelar therefore run under the
        // lock and must not take it themselves, nor call Pedidos().
        std::lock_guard lk(m_trava);
        try {
            if (partes.size() == 2 && partes[1] == QLatin1String("operacoes"))
                responder(res, Iniciar(pedido));
            else if (partes.size() == 4 && partes[1] == QLatin1String("operacoes") &&
                     partes[3] == QLatin1String("conclusao"))
                responder(res, Concluir(partes[2], pedido));
            else if (partes.size() == 4 && partes[1] == QLatin1String("operacoes") &&
                     partes[3] == QLatin1String("abandono")) {
                // Erasing an unknown id does nothing, so abandoning twice gets the same empty
                // answer. The ledger isn't touched, because an NSU is only drawn in Concluir.
                m_operacoes.erase(partes[2]);
                responder(res, {});
            } else if (partes.size() == 4 && partes[1] == QLatin1String("transacoes") &&
                       partes[3] == QLatin1String("confirmacao")) {
                // A `confirmar` that is missing or not a boolean reads as false, which records the
                // transaction as "desfeita".
                const bool confirmar = pedido.value(QStringLiteral("confirmar")).toBool();
                m_razao.Registrar(partes[2], confirmar ? QStringLiteral("confirmada") : QStringLiteral("desfeita"),
                                  pedido.value(QStringLiteral("status")).toString());
                responder(res, {});
            } else if (partes.size() == 4 && partes[1] == QLatin1String("transacoes") &&
                       partes[3] == QLatin1String("cancelamento"))
                responder(res, Cancelar(partes[2], pedido));
            else
                responder(res, erro(QStringLiteral("caminho desconhecido: ") + caminho), 404);
        } catch (const std::exception& x) {
            // The exceptions thrown by the methods called above end up here, and their text
            // becomes the `erro` field the client receives.
            responder(res, erro(QString::fromUtf8(x.what())), 400);
        }
    };
    // The pattern matches every path, so unknown ones also reach the handler, are recorded and get
    // its own JSON 404.
    m_servidor->srv().Get(".*", atender);
    m_servidor->srv().Post(".*", atender);
    m_servidor->start(porta);
}

// Members are destroyed in reverse order of declaration, and the mutex, the operations and the
// request list are declared after the server. Without the explicit reset they would go first,
// while requests could still be running.
SimuladorTef::~SimuladorTef()
{
    m_servidor.reset(); // no handler runs past the state it uses
}

int SimuladorTef::porta() const
{
    return m_servidor->port();
}

QString SimuladorTef::endereco() const
{
    return m_servidor->url(QStringLiteral("/tef"));
}

// The port may have been picked at start, so the file has to be written again for each new server.
// It is truncated, which leaves no earlier address in it, and the folder is created when missing.
void SimuladorTef::EscreverArquivo(const QString& pasta) const
{
    QDir().mkpath(pasta);
    QFile f(QDir(pasta).filePath(kArquivoSimuladorTef));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFiscException("não foi possível gravar " + f.fileName().toStdString());
    f.write(("; Sandbox de treinamento: simulador de cartões, somente homologação\n[Homologacao]\nEndereco=" +
             endereco() + "\n")
                .toUtf8());
}

QString SimuladorTef::MotivoRecusa(Currency valor)
{
    // The limit comes before the cents: 5000.51 is declined for the limit, not for the balance.
    // Exactly 5000.00 passes.
    if (valor > *Currency::parse(QStringLiteral("5000"))) return QStringLiteral("VALOR ACIMA DO LIMITE DO CARTÃO");
    // The raw value holds kScale units per real, so dividing by kScale / 100 gives whole cents and
    // the remainder keeps the last two digits: 12.51 is 1251 cents, which leaves 51 and is
    // declined.
    const qint64 centavos = valor.roundCents().raw() / (Currency::kScale / 100) % 100;
    if (centavos == 51) return QStringLiteral("SALDO INSUFICIENTE");
    if (centavos == 52) return QStringLiteral("CARTÃO BLOQUEADO");
    return {};
}

// Returns a copy made under the lock, so the caller can go through it while the server keeps
// adding requests.
std::vector<std::string> SimuladorTef::Pedidos() const
{
    std::lock_guard lk(m_trava);
    return m_pedidos;
}

// Validates the request, stores the operation and returns its id with the steps the client must
// play. Nothing is approved or written to the ledger yet. ATV gets an empty list of steps.
QJsonObject SimuladorTef::Iniciar(const QJsonObject& p)
{
    Operacao o;
    o.tipo = p.value(QStringLiteral("operacao")).toString();
    if (o.tipo != QLatin1String("CRT") && o.tipo != QLatin1String("ADM") && o.tipo != QLatin1String("ATV"))
        throw EFiscException("operação desconhecida: " + o.tipo.toStdString());
    // The amount travels as text. When it is missing or is a JSON number, toString falls back to
    // "0", which a CRT then refuses as an amount not given.
    const auto valor = Currency::parse(p.value(QStringLiteral("valor")).toString(QStringLiteral("0")));
    if (!valor) throw EFiscException("valor ilegível");
    o.valor = *valor;
    o.cartao = p.value(QStringLiteral("cartao")).toString();
    o.documento = p.value(QStringLiteral("documento")).toString();
    o.financiamento = p.value(QStringLiteral("financiamento")).toInt();
    o.parcelas = p.value(QStringLiteral("parcelas")).toInt();
    o.estabelecimento = p.value(QStringLiteral("estabelecimento")).toObject();

    QList<TPassoDialogoTef> passos;
    if (o.tipo == QLatin1String("ADM")) {
        passos << menu(QStringLiteral("ADMINISTRATIVO - SIMULADOR"),
                       {QStringLiteral("1 - TESTE DE COMUNICAÇÃO"), QStringLiteral("2 - RESUMO DAS TRANSAÇÕES")});
        // Each menu adds one key to `perguntas`, in the order of the menus, because Concluir pairs
        // answers with questions by position. A menu without its key would shift the answers after
        // it.
        o.perguntas << QStringLiteral("adm");
    } else if (o.tipo == QLatin1String("CRT")) {
        if (o.valor <= Currency()) throw EFiscException("valor do pagamento não informado");
        // The card kind is asked only when the request does not bring it; otherwise no menu is
        // sent and no answer is expected.
        if (o.cartao.isEmpty()) {
            passos << menu(QStringLiteral("SELECIONE O TIPO DE CARTÃO"),
                           {QStringLiteral("1 - CRÉDITO"), QStringLiteral("2 - DÉBITO")});
            o.perguntas << QStringLiteral("cartao");
        }
        // The amount goes to the operator's screen and the card and PIN prompts to the customer's.
        // The waits add up to 2 + 2 + 1 = 5 rounds.
        passos << mensagem(QStringLiteral("VALOR: ") + reais(o.valor), telaOperador)
               << mensagem(QStringLiteral("INSIRA, PASSE OU APROXIME O CARTÃO"), telaCliente)
               << espera(opapiPinPadLerCartao, 2, m_intervaloMs)
               << mensagem(QStringLiteral("DIGITE A SENHA"), telaCliente)
               << espera(opapiPinPadDigitacao, 2, m_intervaloMs)
               << mensagem(QStringLiteral("PROCESSANDO... (SIMULAÇÃO)"), telaTodas)
               << espera(opapiFluxoAPI, 1, m_intervaloMs);
    }
    // Padded to six digits: the first operation is OP000001. The counter starts again with each
    // simulator object, unlike the NSU, which comes from the ledger.
    const QString id = QStringLiteral("OP%1").arg(++m_sequencia, 6, 10, QLatin1Char('0'));
    // Stored only after the questions are complete, since the map keeps a copy. It stays there
    // until it is concluded or abandoned.
    m_operacoes[id] = o;
    QJsonArray a;
    for (const TPassoDialogoTef& passo : passos) a << PassoParaJson(passo);
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("passos"), a}};
}

// Builds the lines of one receipt copy. An empty `nsu` leaves out the card, amount and
// authorization lines, which is how the administrative receipt is made.
QStringList SimuladorTef::Comprovante(const Operacao& o, const QString& titulo, const QString& nsu,
                                      const QString& autorizacao, const QString& via) const
{
    const QString marca = QString::fromUtf8(kMarca);
    QStringList l;
    l << marca << QStringLiteral("SIMULADOR TEF DE TREINAMENTO")
      << o.estabelecimento.value(QStringLiteral("razao")).toString()
      << QStringLiteral("CNPJ: ") + o.estabelecimento.value(QStringLiteral("cnpj")).toString()
      << QStringLiteral("TERMINAL: ") + o.estabelecimento.value(QStringLiteral("terminal")).toString() << titulo;
    if (!nsu.isEmpty()) {
        // The last four digits of the NSU stand in for those of the card, as in the `pan` set by
        // Concluir, so receipt and answer agree.
        l << kBandeira + QStringLiteral("  ************") + nsu.right(4) << QStringLiteral("VALOR: ") + reais(o.valor)
          << QStringLiteral("NSU: ") + nsu + QStringLiteral("   AUT: ") + autorizacao;
    }
    l << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) << via << marca;
    return l;
}

// Decides the operation and returns the approval or the refusal. An id that is unknown, abandoned
// or already concluded throws.
QJsonObject SimuladorTef::Concluir(const QString& id, const QJsonObject& p)
{
    const auto it = m_operacoes.find(id);
    if (it == m_operacoes.end()) throw EFiscException("operação desconhecida: " + id.toStdString());
    // Copied and then erased before anything is decided, so repeating the conclusion can't draw a
    // second NSU for the same payment. A reference would dangle after the erase.
    Operacao o = it->second;
    m_operacoes.erase(it);
    QStringList respostas;
    for (const QJsonValue& v : p.value(QStringLiteral("respostas")).toArray()) respostas << v.toString();
    int adm = 0;
    for (int i = 0; i < o.perguntas.size(); ++i) {
        // A missing or non-numeric answer counts as 0, the first option of the menu: credit for
        // the card, the communication test for ADM.
        const int escolha = respostas.value(i).toInt();
        if (o.perguntas[i] == QLatin1String("cartao"))
            o.cartao = escolha == 1 ? QStringLiteral("debito") : QStringLiteral("credito");
        else if (o.perguntas[i] == QLatin1String("adm"))
            adm = escolha;
    }

    TAprovacaoTef a;
    a.rede = kRede;
    // ADM and ATV draw no NSU and add nothing to the ledger, so there is no transaction to confirm
    // later. Only ADM prints, and just the shop's copy.
    if (o.tipo != QLatin1String("CRT")) {
        a.confirmar = false;
        a.textoOperador = QStringLiteral("OPERAÇÃO CONCLUÍDA (SIMULAÇÃO)");
        if (o.tipo == QLatin1String("ADM")) {
            QString titulo = QStringLiteral("TESTE DE COMUNICAÇÃO OK");
            // Index 1 is the second option, the summary. Payments still in state "aprovada",
            // neither confirmed nor undone, are not among its four counts.
            if (adm == 1)
                titulo = QStringLiteral("RESUMO: %1 CONFIRMADAS, %2 DESFEITAS, %3 CANCELADAS, %4 NEGADAS")
                             .arg(m_razao.Contar(QStringLiteral("confirmada")))
                             .arg(m_razao.Contar(QStringLiteral("desfeita")))
                             .arg(m_razao.Contar(QStringLiteral("cancelada")))
                             .arg(m_razao.Contar(QStringLiteral("negada")));
            a.via2 = Comprovante(o, titulo, {}, {}, QStringLiteral("VIA DO ESTABELECIMENTO"));
        }
        QJsonObject r = AprovacaoParaJson(a);
        return r;
    }

    const QString motivo = MotivoRecusa(o.valor);
    // Drawn before the outcome is looked at, so a declined payment uses up an NSU too and is
    // recorded as "negada", which the summary counts.
    const QString nsu = m_razao.NovoNSU();
    if (!motivo.isEmpty()) {
        m_razao.Registrar(nsu, QStringLiteral("negada"), QStringLiteral("CRT ") + o.valor.toString(2));
        return QJsonObject{{QStringLiteral("aprovada"), false},
                           {QStringLiteral("texto"), QStringLiteral("TRANSAÇÃO NEGADA: ") + motivo}};
    }
    // Recorded as "aprovada" for now; the later confirmation request changes it to "confirmada" or
    // "desfeita".
    m_razao.Registrar(nsu, QStringLiteral("aprovada"), QStringLiteral("CRT ") + o.valor.toString(2));
    a.nsu = nsu;
    // An NSU ending in 00012 gives S00012; a cancellation uses the letter C instead.
    a.autorizacao = QStringLiteral("S") + nsu.right(5);
    a.tipoCartao = o.cartao.isEmpty() ? QStringLiteral("credito") : o.cartao;
    a.bandeira = kBandeira;
    a.pan = QStringLiteral("999999******") + nsu.right(4);
    a.textoOperador = QStringLiteral("TRANSAÇÃO APROVADA (SIMULAÇÃO)");
    QString titulo = a.tipoCartao == QLatin1String("debito")    ? QStringLiteral("DÉBITO À VISTA")
                     : a.tipoCartao == QLatin1String("voucher") ? QStringLiteral("VOUCHER")
                                                                : QStringLiteral("CRÉDITO À VISTA");
    // Instalments change only the title of a credit receipt: 3 gives "CRÉDITO PARCELADO 3X", while
    // 0 or 1 keeps "CRÉDITO À VISTA".
    if (a.tipoCartao == QLatin1String("credito") && o.parcelas > 1)
        titulo = QStringLiteral("CRÉDITO PARCELADO %1X").arg(o.parcelas);
    a.via1 = Comprovante(o, titulo, nsu, a.autorizacao, QStringLiteral("VIA DO CLIENTE"));
    a.via2 = Comprovante(o, titulo, nsu, a.autorizacao, QStringLiteral("VIA DO ESTABELECIMENTO"));
    return AprovacaoParaJson(a);
}

QJsonObject SimuladorTef::Cancelar(const QString& nsu, const QJsonObject& p)
{
    const QString estado = m_razao.Estado(nsu);
    // A payment can be cancelled before or after its confirmation. One that is undone, declined or
    // already cancelled is refused here, with a normal answer rather than an exception.
    if (estado != QLatin1String("confirmada") && estado != QLatin1String("aprovada"))
        return QJsonObject{
            {QStringLiteral("aprovada"), false},
            {QStringLiteral("texto"), QStringLiteral("TRANSAÇÃO %1 NÃO ENCONTRADA PARA CANCELAR").arg(nsu)}};
    Operacao o;
    o.tipo = QStringLiteral("CNC");
    // Used for the receipts only. An unreadable amount prints as R$ 0,00 instead of stopping the
    // cancellation, unlike in Iniciar.
    o.valor = Currency::parse(p.value(QStringLiteral("valor")).toString(QStringLiteral("0"))).value_or(Currency());
    o.estabelecimento = p.value(QStringLiteral("estabelecimento")).toObject();
    m_razao.Registrar(nsu, QStringLiteral("cancelada"));
    TAprovacaoTef a;
    // The ledger already says "cancelada", so the client is told that no confirmation has to
    // follow.
    a.confirmar = false;
    a.rede = kRede;
    // The prefix keeps the cancellation's number apart from the payment's, while the receipts
    // print the NSU of the payment itself.
    a.nsu = QStringLiteral("C") + nsu;
    a.autorizacao = QStringLiteral("C") + nsu.right(5);
    a.textoOperador = QStringLiteral("CANCELAMENTO APROVADO (SIMULAÇÃO)");
    const QString titulo = QStringLiteral("CANCELAMENTO DA TRANSAÇÃO ") + nsu;
    a.via1 = Comprovante(o, titulo, nsu, a.autorizacao, QStringLiteral("VIA DO CLIENTE"));
    a.via2 = Comprovante(o, titulo, nsu, a.autorizacao, QStringLiteral("VIA DO ESTABELECIMENTO"));
    return AprovacaoParaJson(a);
}

} // namespace testsupport
