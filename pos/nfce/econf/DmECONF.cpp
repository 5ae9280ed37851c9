/*
 * Registers the card payments of a sale's receipt with the authority as a financial reconciliation
 * event, and cancels such a registration on request. Sending commits a pending row with its
 * sequence before the request goes out and writes the outcome on it afterwards, so an interrupted
 * send is found and repeated with the same number. Cancelling writes its row only once an answer
 * has come. Both paths share one engine, which is configured again and emptied of earlier events
 * for each event, and both turn exceptions into an error text in the result. A global pointer
 * holds the program's module and is cleared when the module or its data module goes.
 */
#include "pos/nfce/econf/DmECONF.h"

#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/base/FiscTexto.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/nfe/events/EventoNFe.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/dados/ParametrosNFe.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

#include <vector>

// Not an owner: the first module constructed sets it, and the destructor or the end of its data
// module clears it. It is null outside that span.
TDmECONF* dmECONF = nullptr;

namespace {

// These texts are the values of the STATUS column, and the SQL further down spells several of them
// out again, so a change here has to be made there too.
const QString kRegistrado = QStringLiteral("REGISTRADO");
const QString kRejeitado = QStringLiteral("REJEITADO");
const QString kErro = QStringLiteral("ERRO");
const QString kPendente = QStringLiteral("PENDENTE");
const QString kCancelado = QStringLiteral("CANCELADO");
constexpr int kTentativasCodigo = 5;

QString limpar(const QString& t)
{
    return FiscTexto::SomenteLetrasEDigitos(t, true);
}

QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}

// The payment's date; an empty one (NULL, or before 31 December 1899) is today's.
QDate dataDoPagamento(const QDateTime& data, const QDateTime& agora)
{
    static const QDateTime vazia(QDate(1899, 12, 31), QTime(0, 0));
    // The comparison includes the time: 30 December 1899 at 23:59 becomes today, while 31 December
    // 1899 at 00:00 is kept. Only the date part is returned.
    return (data.isValid() && data >= vazia ? data : agora).date();
}

// Makes an empty text reach the database as NULL and not as an empty string.
QVariant ouNulo(const QString& t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// A card line of the sale as it goes into the event.
struct PagamentoCartao
{
    // "C" for credit or "E" for debit, trimmed and in upper case when read, as the comparisons
    // below expect.
    QString tipo;
    Currency valor;
    QString autorizacao, cnpjAdquirente, cnpjPagador, bandeira;
    QDateTime data;
    int forma = 0;
};

// A statement under its own transaction, committed; a key another terminal took meanwhile runs
// the unit again (the codes come from the greatest + 1).
template <typename F>
void emTransacao(TDados& dados, F&& unidade)
{
    // The unit may run up to five times, each in a new transaction, so it has to work out again
    // everything it hands to the outside, such as codes and sequences.
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoDados t(dados.Conexao());
            unidade();
            t.Confirma();
            return;
        } catch (const ErroBanco& e) {
            // Only a duplicate key is worth another run. Other database errors, and the fifth
            // duplicate in a row, go to the caller.
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= kTentativasCodigo) throw;
        }
    }
}

} // namespace

// Holds one of three outcomes: the event's own result (both flags set), a status for the batch
// alone (only respondeu), or no answer (neither flag, with the reason in erro). The callers store
// each one differently.
struct TDmECONF::Resposta
{
    bool respondeu = false; // the authority answered the batch
    bool comEvento = false; // and gave the event's own result
    int cStat = 0;
    QString xMotivo;
    QString nProt;
    QString erro; // nothing usable came back
};

TDmECONF::TDmECONF(TDados& dados, QObject* owner, const QString& pastaLog)
    : QObject(owner), PastaLog(pastaLog), m_dados(dados), m_motor(std::make_unique<TFiscNFeServicos>())
{
    setObjectName(QStringLiteral("DmECONF"));
    // A second module does not take the global pointer over, and the destructor clears it only if
    // it points to itself, so a short-lived module leaves the program's own in place.
    if (!dmECONF) dmECONF = this;
    Log(QStringLiteral("DmECONF iniciado"));
}

TDmECONF::~TDmECONF()
{
    if (dmECONF == this) dmECONF = nullptr;
}

QString TDmECONF::ArquivoLog() const
{
    // The slash is added to PastaLog only; PastaExe() is used as it comes and has to end in a
    // separator for the name to land inside the folder.
    const QString pasta = PastaLog.isEmpty() ? m_dados.PastaExe() : PastaLog + QLatin1Char('/');
    return pasta + QStringLiteral("LogECONF.txt");
}

void TDmECONF::Log(const QString& texto) const
{
    QFile f(ArquivoLog());
    // A log file that cannot be opened is passed over silently, so a full or read-only disk does
    // not stop the sale's event.
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream s(&f);
    s << agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << ' ' << texto << '\n';
}

void TDmECONF::configurar(int empresa)
{
    // The settings are read again for each event, by company and by this computer, so a change
    // made in the back office applies to the next event without a restart.
    const TParametrosNFe p = TParametrosNFe::Ler(m_dados.Conexao(), empresa, TDados::Getcomputer());
    AplicarParametrosNFe(*m_motor, p, QStringLiteral("NFCe"), QStringLiteral("EVENTO"));
    // The hook runs after the stored settings are applied, so what it sets on the engine has the
    // last word.
    if (PrepararMotor) PrepararMotor(*m_motor);
}

QString TDmECONF::autor(int& empresa) const
{
    // The parameter is also an output: a missing company is replaced by the working one, and the
    // caller passes the corrected code on to novoEvento. With empresa 0 and idEmpresa 3 it becomes
    // 3; with both at 0, the company row's CODIGO is used. Hence autor has to run before the event
    // is built.
    if (empresa <= 0) empresa = m_dados.idEmpresa > 0 ? m_dados.idEmpresa : m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    return limpar(m_dados.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {empresa}).toString());
}

TInfEvento& TDmECONF::novoEvento(int empresa, const QString& chave, const QString& cnpjAutor, TFiscTipoEvento tipo,
                                 int sequencia)
{
    // The returned reference points into the engine's own batch, and the next call clears that
    // batch. Fill the event in and send it before asking for another.
    configurar(empresa);
    TEventoNFe& lote = m_motor->EventoNFe();
    // Leaves exactly one event in the batch, which enviar depends on when it reads the answer from
    // the first item.
    lote.Evento().Clear();
    lote.idLote = 1;
    TInfEvento& e = lote.Evento().New().InfEvento;
    e.chNFe = chave;
    e.CNPJ = cnpjAutor;
    e.dhEvento = m_motor->Relogio().Agora();
    e.tpEvento = tipo;
    e.nSeqEvento = sequencia;
    e.detEvento.verAplic = QStringLiteral("1.00");
    return e;
}

TDmECONF::Resposta TDmECONF::enviar()
{
    Resposta r;
    TNFeEnvEvento& servico = m_motor->WebServices().EnvEvento();
    // The service object outlives a send. Without this, the status of the previous event could be
    // read as the answer to this one when nothing comes back.
    servico.Clear();
    QString falha;
    try {
        if (!m_motor->EnviarEvento(1)) falha = servico.xMotivo();
    } catch (const std::exception& e) {
        // The exception does not settle the outcome: the engine may raise after an answer has
        // arrived, so the answer is looked for first and this text serves as a last resort.
        falha = QString::fromUtf8(e.what());
    }
    const TInfEventoCollection& eventos = m_motor->EventoNFe().Evento();
    const TRetInfEventoCollection& retornos = servico.EventoRetorno().retEvento;
    const TRetInfEvento* ret = nullptr;
    // The result may sit on the event that was sent or in the service's list of returns; the
    // event's comes first. A status of 0 means that place was not filled.
    if (eventos.Count() > 0 && eventos.Items(0).RetInfEvento.cStat != 0)
        ret = &eventos.Items(0).RetInfEvento;
    else if (retornos.Count() > 0 && retornos.Items(0).RetInfEvento.cStat != 0)
        ret = &retornos.Items(0).RetInfEvento;
    if (ret) {
        r.respondeu = r.comEvento = true;
        r.cStat = ret->cStat;
        r.xMotivo = ret->xMotivo;
        r.nProt = ret->nProt.trimmed();
    } else if (servico.cStat() != 0) {
        // The batch got a status but the event has no result of its own. The callers do not take
        // this as a registration, whatever the number.
        r.respondeu = true;
        r.cStat = servico.cStat();
        r.xMotivo = servico.xMotivo();
    } else {
        // Nothing came back from the authority: a time-out, a refused connection, a failure here.
        r.erro = servico.xMotivo().trimmed();
        // The service's reason is preferred, then the text of the failure, then a fixed sentence,
        // so erro is not empty when respondeu is false.
        if (r.erro.isEmpty()) r.erro = falha.trimmed();
        if (r.erro.isEmpty()) r.erro = QStringLiteral("Sem resposta da SEFAZ ao evento.");
    }
    return r;
}

TResultadoECONF TDmECONF::EnviarECONF(int venda)
{
    TResultadoECONF r;
    const QString sVenda = QString::number(venda);
    // Stays 0 until the row exists. The lambda below captures it by reference and writes to
    // whatever row it names at the time of the call, and the error path uses it to tell whether
    // there is a row to mark.
    int conc = 0;
    // Writes the outcome in a transaction of its own, with the message cut to 255 characters and
    // the protocol to 20.
    auto situacao = [&](const QString& status, int cStat, const QString& mensagem, const QString& protocolo) {
        emTransacao(m_dados, [&] {
            m_dados.Executa(QStringLiteral("UPDATE CONC_FINANCEIRA SET STATUS = ?, COD_STATUS = ?, MENSAGEM = ?, "
                                           "PROTOCOLO = ?, DT_REGISTRO = ? WHERE CODIGO = ?"),
                            {status, cStat, mensagem.left(255), protocolo.left(20), agora(), conc});
        });
    };
    try {
        // 1. The card lines; a sale without any sends and records nothing.
        std::vector<PagamentoCartao> pagamentos;
        {
            // Only credit and debit lines with a positive value and TP_INTEGRA '2' take part;
            // other payments of the sale are left out of the event.
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT TIPO, VALOR, CODIGOAUTORIZACAO, CNPJ_ADQUIRENTE, CNPJ_PAG, BANDEIRA, DT_PAGAMENTO, "
                               "ID_FORMA FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND VALOR > 0 AND TIPO IN ('C', 'E') "
                               "AND TP_INTEGRA = '2' ORDER BY CODIGO"),
                {venda});
            while (q.next()) {
                PagamentoCartao p;
                p.tipo = q.value(0).toString().trimmed().toUpper();
                p.valor = Currency::fromVariant(q.value(1));
                p.autorizacao = q.value(2).toString().trimmed().left(128);
                p.cnpjAdquirente = limpar(q.value(3).toString());
                p.cnpjPagador = limpar(q.value(4).toString());
                p.bandeira = q.value(5).toString().trimmed();
                p.data = q.value(6).toDateTime();
                p.forma = q.value(7).toInt();
                pagamentos.push_back(std::move(p));
            }
        }
        if (pagamentos.empty()) return r;

        // 2. The key of the sale's newest receipt that has one.
        QString chave;
        int empresa = 0;
        {
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT FIRST 1 TRIM(CHAVE), FKEMPRESA FROM NFCE_MASTER WHERE FK_VENDA = ? AND CHAVE IS NOT NULL "
                               "AND CHAR_LENGTH(TRIM(CHAVE)) = 44 ORDER BY CODIGO DESC"),
                {venda});
            if (q.next()) {
                chave = q.value(0).toString().trimmed();
                empresa = q.value(1).toInt();
            }
        }
        // Noted in the log only. No row exists yet, so a later call starts afresh once the receipt
        // has its key.
        if (chave.size() != 44) {
            Log(QStringLiteral("Venda ") + sVenda + QStringLiteral(": chave NFCe ausente/invalida - ECONF nao enviado"));
            return r;
        }

        // 3. Already registered: nothing to send.
        const QVariant registrado = m_dados.Valor(
            QStringLiteral("SELECT FIRST 1 CODIGO FROM CONC_FINANCEIRA WHERE CHAVE_NFE = ? AND TP_EVENTO = '110750' "
                           "AND STATUS = 'REGISTRADO' ORDER BY CODIGO DESC"),
            {chave});
        // Makes a repeated call harmless: it gets the existing row's code back. A cancelled
        // registration does not match, because its status became CANCELADO, so the note can be
        // reconciled again.
        if (registrado.isValid()) {
            r.Ok = true;
            r.FkConc = registrado.toInt();
            r.Mensagem = QStringLiteral("ECONF ja registrado para esta nota");
            return r;
        }

        // 4. The author: the receipt's company (the working one for an older row without it).
        const QString cnpjAutor = autor(empresa);

        // 5. The row of a send that did not register, with its sequence; else a new one.
        int sequencia = 0;
        // Committed before the request, so a program that stops during the send leaves a PENDENTE
        // row. The next call finds it here and repeats the event under the same sequence instead
        // of using up a new one.
        emTransacao(m_dados, [&] {
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT FIRST 1 CODIGO, N_SEQ_EVENTO FROM CONC_FINANCEIRA WHERE CHAVE_NFE = ? "
                               "AND TP_EVENTO = '110750' AND COALESCE(STATUS, '') NOT IN ('REGISTRADO', 'CANCELADO') "
                               "ORDER BY N_SEQ_EVENTO DESC, CODIGO DESC"),
                {chave});
            if (q.next()) {
                conc = q.value(0).toInt();
                // An empty sequence reads as 0 and is raised to 1, the lowest number the events
                // here use.
                sequencia = std::max(1, q.value(1).toInt());
                // The details may come from an earlier state of the sale's payments; they are
                // written again from the current ones in step 6.
                m_dados.Executa(QStringLiteral("DELETE FROM CONC_FINANCEIRA_DET WHERE FK_CONC = ?"), {conc});
                return;
            }
            // Cancelled rows count towards the maximum: after a registration with sequence 1 was
            // cancelled, the next one for the same key takes 2. A key without rows starts at 1.
            sequencia = m_dados
                            .Valor(QStringLiteral("SELECT COALESCE(MAX(N_SEQ_EVENTO), 0) + 1 FROM CONC_FINANCEIRA "
                                                  "WHERE CHAVE_NFE = ? AND TP_EVENTO = '110750'"),
                                   {chave})
                            .toInt();
            conc = m_dados.Numerador(QStringLiteral("CONC_FINANCEIRA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
            m_dados.Executa(QStringLiteral("INSERT INTO CONC_FINANCEIRA (CODIGO, FK_VENDA, CHAVE_NFE, N_SEQ_EVENTO, "
                                           "TP_EVENTO, STATUS, DT_EVENTO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {conc, venda, chave, sequencia, kEvento, kPendente, agora()});
        });
        r.FkConc = conc;

        // 6. The card payments of the event, each brand as the receipt's builders resolve it.
        std::vector<QString> bandeiras;
        // Resolved before the transaction opens and kept index for index with pagamentos, so a
        // repeated transaction does not look them up again.
        for (const PagamentoCartao& p : pagamentos)
            bandeiras.push_back(pcnConversaoNFe::BandeiraCartaoToStr(
                TdmNFe::BandeiraNFCeResolvida(m_dados, p.forma, p.bandeira)));
        emTransacao(m_dados, [&] {
            // Replaces the details as a whole, so this unit gives the same rows however many times
            // it runs.
            m_dados.Executa(QStringLiteral("DELETE FROM CONC_FINANCEIRA_DET WHERE FK_CONC = ?"), {conc});
            for (size_t i = 0; i < pagamentos.size(); ++i) {
                const PagamentoCartao& p = pagamentos[i];
                const int codigo = m_dados.Numerador(QStringLiteral("CONC_FINANCEIRA_DET"), QStringLiteral("CODIGO"),
                                                     QStringLiteral("N"), {}, {});
                // Type "C" is stored as 03 and "E" as 04. Absent codes and registration numbers
                // become NULL, and the date follows the same rule for empty dates as the event.
                m_dados.Executa(
                    QStringLiteral("INSERT INTO CONC_FINANCEIRA_DET (CODIGO, FK_CONC, T_PAG, V_PAG, D_PAG, C_AUT, CNPJ_IF, "
                                   "CNPJ_PAG, UF_PAG, T_BAND) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'CE', ?)"),
                    {codigo, conc, p.tipo == QLatin1String("C") ? QStringLiteral("03") : QStringLiteral("04"),
                     p.valor.roundCents().toVariant(), dataDoPagamento(p.data, agora()),
                     ouNulo(p.autorizacao), ouNulo(p.cnpjAdquirente.left(14)), ouNulo(p.cnpjPagador.left(14)),
                     ouNulo(bandeiras[i])});
            }
        });

        // 7. The event.
        TInfEvento& e = novoEvento(empresa, chave, cnpjAutor, TFiscTipoEvento::teConcFinanceira, sequencia);
        // Built from the same list as the rows above, so the stored details and the event list the
        // same payments in the same order.
        for (size_t i = 0; i < pagamentos.size(); ++i) {
            const PagamentoCartao& p = pagamentos[i];
            TdetPagCollectionItem& d = e.detEvento.detPag.New();
            d.indPag = TpcnIndicadorPagamento::ipNenhum;
            d.tPag = p.tipo == QLatin1String("C")   ? TpcnFormaPagamento::fpCartaoCredito
                     : p.tipo == QLatin1String("E") ? TpcnFormaPagamento::fpCartaoDebito
                                                    : TpcnFormaPagamento::fpOutro;
            d.vPag = p.valor;
            d.dPag = dataDoPagamento(p.data, m_motor->Relogio().Agora());
            // The company itself is named as payer when the payment line has none. The stored row
            // keeps NULL in that case.
            const QString pagador = p.cnpjPagador.isEmpty() ? cnpjAutor : p.cnpjPagador;
            // Payer, acquirer, brand and authorisation code go together, and only with a
            // 14-character payer that does not begin with 000. With a 12-character one the item
            // carries just the form, value and date of payment.
            if (pagador.size() == 14 && !pagador.startsWith(QLatin1String("000"))) {
                d.CNPJPag = pagador;
                d.UFPag = QStringLiteral("CE");
                if (p.cnpjAdquirente.size() == 14) d.CNPJIF = p.cnpjAdquirente;
                d.tBand = TdmNFe::BandeiraNFCeResolvida(m_dados, p.forma, p.bandeira);
                // The authority takes no empty authorisation code: none is sent then.
                d.cAut = p.autorizacao;
            }
        }

        // 8. Send.
        Log(QStringLiteral("Enviando ECONF chave=") + chave + QStringLiteral(" nSeq=") + QString::number(sequencia));
        const Resposta a = enviar();

        // 9. The outcome on the row.
        if (!a.respondeu) {
            // The row becomes ERRO, a status the search in step 5 accepts, so the next call
            // repeats the event with this same sequence.
            r.Erro = a.erro;
            situacao(kErro, 0, a.erro, QString());
        } else if (!a.comEvento) {
            // A status for the batch alone is stored as a rejection without protocol, and the row
            // stays open to another send.
            r.CodStatus = a.cStat;
            r.Mensagem = a.xMotivo;
            situacao(kRejeitado, a.cStat, a.xMotivo, QString());
        } else {
            r.CodStatus = a.cStat;
            r.Protocolo = a.nProt;
            r.Mensagem = a.xMotivo;
            // 573 is the authority's answer for a duplicate event. If sequence 1 was registered
            // but its answer got lost, the row is at ERRO; the repeat with sequence 1 gets 573 and
            // the row ends as REGISTRADO.
            r.Ok = a.cStat == 135 || a.cStat == 136 || a.cStat == 573;
            situacao(r.Ok ? kRegistrado : kRejeitado, a.cStat, a.xMotivo, a.nProt);
        }
        Log(QStringLiteral("ECONF venda ") + sVenda + QStringLiteral(": ") +
            (r.Erro.isEmpty() ? QString::number(r.CodStatus) + QStringLiteral(" - ") + r.Mensagem : r.Erro));
    } catch (const std::exception& ex) {
        // The exception may come from writing the outcome, after Ok was already set to true, so it
        // is taken back here.
        r.Ok = false;
        r.Erro = QString::fromUtf8(ex.what());
        Log(QStringLiteral("ERRO EnviarECONF venda ") + sVenda + QStringLiteral(": ") + r.Erro);
        // Without a row there is nothing to mark. A second failure, likely when the database
        // itself is the cause, is only logged so that the method still returns its result.
        if (conc > 0) {
            try {
                situacao(kErro, 0, r.Erro, QString());
            } catch (const std::exception& e2) {
                Log(QStringLiteral("ERRO EnviarECONF venda ") + sVenda + QStringLiteral(": ") + QString::fromUtf8(e2.what()));
            }
        }
    }
    return r;
}

TResultadoECONF TDmECONF::CancelarECONF(int conc)
{
    TResultadoECONF r;
    r.FkConc = conc;
    const QString sConc = QString::number(conc);
    try {
        QString chave, protocolo, status, tipo;
        int venda = 0;
        {
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT CHAVE_NFE, PROTOCOLO, STATUS, TP_EVENTO, FK_VENDA FROM CONC_FINANCEIRA WHERE CODIGO = ?"),
                {conc});
            if (q.next()) {
                chave = q.value(0).toString().trimmed();
                protocolo = q.value(1).toString().trimmed();
                status = q.value(2).toString().trimmed();
                tipo = q.value(3).toString().trimmed();
                venda = q.value(4).toInt();
            }
        }
        // A code without a row also ends here, since the key then stays empty. The exceptions of
        // these checks are caught below and returned as Erro, before anything is sent.
        if (chave.size() != 44) throw EFiscException(QStringLiteral("ECONF original sem chave valida."));
        if (protocolo.isEmpty()) throw EFiscException(QStringLiteral("ECONF original sem protocolo - nada a cancelar."));
        // Only a registered reconciliation is cancelled (never a cancellation row).
        if (tipo != QString::number(kEvento) || status != kRegistrado)
            throw EFiscException(QStringLiteral("So e possivel cancelar um ECONF com status REGISTRADO."));

        // The company comes from the receipt with this key; when none is found the 0 makes autor
        // fall back on the working company.
        int empresa = m_dados.Valor(QStringLiteral("SELECT FIRST 1 FKEMPRESA FROM NFCE_MASTER WHERE TRIM(CHAVE) = ? "
                                                   "ORDER BY CODIGO DESC"),
                                    {chave})
                          .toInt();
        const QString cnpjAutor = autor(empresa);

        // The row of an earlier cancellation that did not register is answered again with its
        // sequence; otherwise the next sequence of this key's cancellations.
        int linha = 0, sequencia = 0;
        {
            // Cancellations are numbered apart from registrations of the same key, because each
            // search filters by its own event type: a registration with sequence 2 can have a
            // cancellation with sequence 1.
            QSqlQuery q = m_dados.Executa(
                QStringLiteral("SELECT FIRST 1 CODIGO, N_SEQ_EVENTO FROM CONC_FINANCEIRA WHERE CHAVE_NFE = ? "
                               "AND TP_EVENTO = '110751' AND COALESCE(STATUS, '') <> 'REGISTRADO' "
                               "ORDER BY N_SEQ_EVENTO DESC, CODIGO DESC"),
                {chave});
            if (q.next()) {
                linha = q.value(0).toInt();
                sequencia = std::max(1, q.value(1).toInt());
            } else {
                sequencia = m_dados
                                .Valor(QStringLiteral("SELECT COALESCE(MAX(N_SEQ_EVENTO), 0) + 1 FROM CONC_FINANCEIRA "
                                                      "WHERE CHAVE_NFE = ? AND TP_EVENTO = '110751'"),
                                       {chave})
                                .toInt();
            }
        }

        TInfEvento& e = novoEvento(empresa, chave, cnpjAutor, TFiscTipoEvento::teCancConcFinanceira, sequencia);
        // The protocol of the registration tells the authority which event to cancel, which is why
        // a row without one was refused above.
        e.detEvento.nProtEvento = protocolo;
        Log(QStringLiteral("Cancelando ECONF conc=") + sConc + QStringLiteral(" chave=") + chave);
        const Resposta a = enviar();
        if (!a.respondeu) {
            // Nothing came back: the registration stays as it is and no row is written.
            r.Erro = a.erro;
            Log(QStringLiteral("ERRO CancelarECONF ") + sConc + QStringLiteral(": ") + r.Erro);
            return r;
        }
        r.CodStatus = a.cStat;
        r.Mensagem = a.xMotivo;
        r.Protocolo = a.nProt;
        // The event's own result is required, and the accepted statuses differ from those of a
        // registration: 155 counts here and 136 does not. Again 573 stands for an event the
        // authority already has.
        r.Ok = a.comEvento && (a.cStat == 135 || a.cStat == 155 || a.cStat == 573);
        // The answer in the cancellation's own row; the registration keeps its protocol.
        emTransacao(m_dados, [&] {
            // The five answer values come first in both statements below, so one list serves the
            // update and the insert; the remaining values are appended in the order of the
            // placeholders.
            const QVariantList v{r.Ok ? kRegistrado : kRejeitado, a.cStat, a.xMotivo.left(255), a.nProt.left(20), agora()};
            if (linha > 0) {
                m_dados.Executa(QStringLiteral("UPDATE CONC_FINANCEIRA SET STATUS = ?, COD_STATUS = ?, MENSAGEM = ?, "
                                               "PROTOCOLO = ?, DT_REGISTRO = ? WHERE CODIGO = ?"),
                                v + QVariantList{linha});
            } else {
                linha = m_dados.Numerador(QStringLiteral("CONC_FINANCEIRA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
                m_dados.Executa(QStringLiteral("INSERT INTO CONC_FINANCEIRA (STATUS, COD_STATUS, MENSAGEM, PROTOCOLO, "
                                               "DT_REGISTRO, CODIGO, FK_VENDA, CHAVE_NFE, N_SEQ_EVENTO, TP_EVENTO, DT_EVENTO) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                v + QVariantList{linha, venda > 0 ? QVariant(venda) : QVariant(), chave, sequencia,
                                                 kCancelamento, agora()});
            }
            // In the same transaction as the cancellation's row, so the registration cannot turn
            // CANCELADO without the record of the answer that did it. A refused cancellation
            // leaves it REGISTRADO.
            if (r.Ok)
                m_dados.Executa(QStringLiteral("UPDATE CONC_FINANCEIRA SET STATUS = 'CANCELADO', DT_REGISTRO = ? WHERE CODIGO = ?"),
                                {agora(), conc});
        });
        Log(QStringLiteral("Cancelamento ECONF conc=") + sConc + QStringLiteral(": ") + QString::number(a.cStat) +
            QStringLiteral(" - ") + a.xMotivo);
    } catch (const std::exception& ex) {
        r.Ok = false;
        r.Erro = QString::fromUtf8(ex.what());
        Log(QStringLiteral("ERRO CancelarECONF ") + sConc + QStringLiteral(": ") + r.Erro);
    }
    return r;
}

namespace {

// The program's module, gone with the data module it works on.
TDmECONF* criarDoPrograma(TDados& dados, QObject* dono)
{
    auto* m = new TDmECONF(dados, dono);
    // The module is the context of the connection, so Qt drops the connection if the module is
    // destroyed first and the lambda does not run on a dead object.
    QObject::connect(&dados, &QObject::destroyed, m, [m] {
        // Cleared at once because deleteLater waits for the event loop, and until then the module
        // still refers to a data module that is gone.
        if (dmECONF == m) dmECONF = nullptr;
        m->deleteLater();
    });
    return m;
}

} // namespace

TDmECONF& DmECONF(TDados& dados)
{
    // The first call binds the module to its data module; later calls get that same module even if
    // they pass another one. The application object owns it.
    if (!dmECONF) criarDoPrograma(dados, QCoreApplication::instance());
    return *dmECONF;
}

QObject* CriarDmECONF(QObject* dono)
{
    // An existing module is returned with the owner it already has; `dono` counts only when one is
    // created.
    if (dmECONF) return dmECONF;
    // Without the global data module there is nothing to work on, so the caller has to be ready
    // for a null result.
    if (!Dados) return nullptr;
    return criarDoPrograma(*Dados, dono);
}
