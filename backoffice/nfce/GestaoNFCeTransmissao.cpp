// F5: a receipt (or every receipt of the list from the selected one) sent again from its rows.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/FbCliente.h"
#include "fiscal/nfe/engine/RegrasCFOPNotasFiscais.h"
#include "fiscal/nfe/rules/ChaveAcessoTexto.h"
#include "fiscal/nfe/rules/TradutorRetornoSEFAZ.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/ParametrosNFe.h"
#include "pos/nfce/dados/TransmissorNFCe.h"
#include "pos/nfce/emissao/MontarNFCe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/registro/RegistroNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "pos/sale/Venda.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTime>

using namespace uGestaoNFCe;

namespace {

const QString kTitulo = QStringLiteral("NFC-e");

// The statuses from which F5 may send. Another letter, or an empty status, makes the command do
// nothing.
bool pendenteDeEnvio(const QString& situacao)
{
    return situacao == QLatin1String("D") || situacao == QLatin1String("O") || situacao == QLatin1String("G") ||
           situacao == QLatin1String("R");
}

} // namespace

// Built on first use and then kept. The steps of a send share it: the note that MontarNFCe builds
// here is the one checked, transmitted and later read for its key and dates.
TFiscNFeServicos& TGestaoNFCe::Motor()
{
    if (!m_motor) m_motor = std::make_unique<TFiscNFeServicos>();
    return *m_motor;
}

// The service hook runs last, so it finds the parameters of this company and computer already
// applied and can still change them.
void TGestaoNFCe::ConfigurarMotor()
{
    const TParametrosNFe p = TParametrosNFe::Ler(m_dados.Conexao(), m_dados.idEmpresa, TDados::Getcomputer());
    AplicarParametrosNFe(Motor(), p, QStringLiteral("NFCe"));
    if (m_servicos.PrepararMotor) m_servicos.PrepararMotor(Motor());
}

bool TGestaoNFCe::ChaveAcessoValida(const QString& chave)
{
    return uChaveAcessoTexto::ChaveAcessoValida(chave);
}

QString TGestaoNFCe::ExtrairChaveAcesso(const QString& texto)
{
    return uChaveAcessoTexto::ExtrairChaveAcesso(texto);
}

// A guess from the wording of the error. "valida" in either case also matches "Validation", while
// "Element" and "ID:" must match exactly.
bool TGestaoNFCe::EhErroDeSchema(const QString& erro)
{
    return erro.contains(QLatin1String("valida"), Qt::CaseInsensitive) || erro.contains(QLatin1String("Element")) ||
           erro.contains(QLatin1String("ID:"));
}

QString TGestaoNFCe::TextoRetornoSEFAZ(int cStat, const QString& motivo, const QString& erro)
{
    // A status from the authority takes precedence: the error text is looked at only when cStat is
    // 0.
    const bool schema = cStat == 0 && EhErroDeSchema(erro);
    const TMensagemSEFAZ m =
        schema ? uTradutorRetornoSEFAZ::TraduzirErroSchema(erro) : uTradutorRetornoSEFAZ::TraduzirCStat(cStat, motivo);
    QString texto = m.Titulo + QLatin1Char('\n') + m.Descricao + QLatin1Char('\n') + m.AcaoSugerida;
    // A schema error has no status to show. Otherwise the last line reads like "cStat 204: "
    // followed by the reason.
    if (!schema) texto += QStringLiteral("\n\ncStat %1: %2").arg(m.cStat).arg(motivo);
    return texto;
}

void TGestaoNFCe::ExibirRetornoSEFAZ(int cStat, const QString& motivo, const QString& erro)
{
    TDialogo::Mensagem(TextoRetornoSEFAZ(cStat, motivo, erro));
}

// ---- the command -----------------------------------------------------------------------------

void TGestaoNFCe::btnTransmitirClick()
{
    if (!m_editar) return;
    const TLinhaNFCe* atual = LinhaAtual();
    // No selected row, or a status that is not pending, ends the command without a message.
    if (!atual || !pendenteDeEnvio(atual->Situacao)) return;
    try {
        // Done at every command, so changed parameters apply from the next F5 on, even though the
        // engine itself is kept.
        ConfigurarMotor();
        if (TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Enviar Todos?"))) {
            // The rows as listed when the command started, from the selected one to the last.
            const QVector<TLinhaNFCe> linhas = m_linhas.mid(m_atual);
            // Keeps TransmitirNFCe from showing its own notices and from reloading the list
            // between two receipts.
            FTodos = true;
            for (const TLinhaNFCe& l : linhas) {
                // TransmitirNFCe takes no argument and works on the current row, so the row has to
                // be selected first.
                LocalizarCodigo(l.Codigo);
                TransmitirNFCe();
            }
        } else {
            FTodos = false;
            TransmitirNFCe();
        }
    } catch (const std::exception& e) {
        // An exception that leaves TransmitirNFCe also ends the batch, and the remaining rows are
        // not tried.
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
    // Placed after the catch so that a failed batch does not leave the flag set for the next
    // single send. The list is then read again to show the new statuses.
    FTodos = false;
    localiza();
}

// Sends one receipt with FSilencioso set and turns exceptions into a log entry and false. True
// means an authorisation with proof.
bool TGestaoNFCe::RetransmitirSilencioso(int AFkNfceMaster)
{
    if (!LocalizarCodigo(AFkNfceMaster)) return false;
    // The earlier value is restored at the end, rather than false, so a caller that was already
    // silent stays so.
    const bool antes = FSilencioso;
    FSilencioso = true;
    bool r = false;
    try {
        // Parameters are read only when no engine exists yet; later silent sends reuse the
        // configuration in place.
        if (!m_motor) ConfigurarMotor();
        r = TransmitirNFCe();
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("retransmissao silenciosa"), QString::fromUtf8(e.what()));
        r = false;
    }
    FSilencioso = antes;
    return r;
}

// Marks the row as being sent, in a short transaction on a connection of its own. It is committed
// before the send, so other programs see the claim while the exchange runs. False with conflito
// set means that another program holds the row lock; false without it means that ReivindicarEnvio
// refused the claim.
bool TGestaoNFCe::Reivindicar(int cupom, bool* conflito)
{
    if (conflito) *conflito = false;
    if (!m_envio->reserva || !m_envio->reserva->Aberta()) {
        // Opened through a local pointer and stored only after Abrir succeeds, so a failed opening
        // does not replace the member.
        auto c = std::make_unique<FbConexao>();
        c->Abrir(FbParametros::De(m_dados.Conexao()));
        m_envio->reserva = std::move(c);
    }
    FbTransacao::Opcoes o;
    o.espera = false; // a row another program holds fails at once: it is being sent there
    FbTransacao t(*m_envio->reserva, o);
    try {
        t.Iniciar();
        const bool reservada = TRegistroNFCe::ReivindicarEnvio(*m_envio->reserva, t, cupom);
        t.Commit();
        return reservada;
    } catch (const FbErro& e) {
        // The transaction is ended before the error is judged. Only a lock conflict becomes a
        // plain false; other database errors go to the caller.
        t.Rollback();
        if (!e.EhConflitoDeTrava()) throw;
        if (conflito) *conflito = true;
        return false;
    }
}

// True only for status 100 or 150 with proof. False covers no selected row, a status changed
// elsewhere, a refused claim, a failed local check and every other answer. A receipt missing from
// the table raises ENFCeGestao.
bool TGestaoNFCe::TransmitirNFCe()
{
    const TLinhaNFCe* atual = LinhaAtual();
    if (!atual) return false;
    // A copy, because localiza() below reads the list again and a pointer into it might no longer
    // hold.
    const TLinhaNFCe linha = *atual;
    const bool avisar = !FTodos && !FSilencioso;
    QSqlDatabase db = m_dados.Conexao();

    // 1. Another terminal may have settled the receipt since the list was read.
    try {
        const QString noBanco =
            m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFCE_MASTER WHERE CODIGO = ?"), {linha.Codigo})
                .toString()
                .trimmed();
        // If the list shows "O" and the database "T", the send stops here. An empty value, from a
        // null status or a missing row, does not stop it.
        if (!noBanco.isEmpty() && noBanco != linha.Situacao) {
            if (avisar)
                TDialogo::Mensagem(
                    QStringLiteral("Esta NFCe foi atualizada por outro terminal (SITUACAO atual no banco: ") + noBanco +
                    QStringLiteral(", no grid: ") + linha.Situacao + QStringLiteral(").") + QLatin1Char('\n') +
                    QStringLiteral("A lista vai ser atualizada. Se ainda for necessario ") +
                    QStringLiteral("retransmitir, selecione novamente e tente."));
            // In a batch the list is reloaded once at the end by btnTransmitirClick.
            if (!FTodos) localiza();
            return false;
        }
    } catch (const std::exception&) {
        // This check only spares a needless send, so its failure does not stop the work; the claim
        // that follows still decides.
        IgnorarFalha(kModulo, QStringLiteral("situacao atual do cupom"));
    }

    // 2. The claim: nothing goes out while another program holds the row or tried it within the minute.
    bool conflito = false;
    if (!Reivindicar(linha.Codigo, &conflito)) {
        if (avisar) TDialogo::Avisar(kTitulo, QStringLiteral("Em processamento por outra instancia"));
        return false;
    }

    // 3. A receipt without protocol takes the current product registration.
    const QSqlRecord cupom =
        Primeira(db,
                 QStringLiteral("SELECT CODIGO, NUMERO, PROTOCOLO, FK_VENDA, ID_CLIENTE, CHAVE FROM "
                                "NFCE_MASTER WHERE CODIGO = ?"),
                 {linha.Codigo});
    if (cupom.isEmpty()) throw ENFCeGestao(QStringLiteral("NFC-e %1 não encontrada.").arg(linha.Codigo));
    // Done before the document is built, so that the refreshed items are the ones it can contain.
    if (Texto(cupom, "PROTOCOLO").isEmpty()) AtualizarItensNFCe(linha.Codigo);

    // 4. The document built again, and checked here before anything is sent.
    TFiscNFeServicos& motor = Motor();
    // The engine outlives each send. Without this the previous receipt's note would stay at index
    // 0, where the key and the dates are read from.
    motor.NotasFiscais().Clear();
    MontarNFCe(linha);
    // Nothing was sent, so no attempt is recorded below; the check itself has shown or stored the
    // reason.
    if (!ValidarNFCeLocal(linha.Codigo)) return false;

    // 5. The send (and the consultation of a duplicate) off the screen thread.
    FUltimaExcecaoMsg.clear();
    TTransmissorNFCe transmissor(&motor);
    TResultadoTransmissaoNFCe r;
    try {
        // The lambda fills r by reference and r is read right afterwards, so Aguardar must return
        // only when the work has ended.
        m_servicos.Aguardar(QStringLiteral("Transmitindo NFC-e..."),
                            [&] { r = transmissor.Enviar(QStringLiteral("1"), false, true); });
    } catch (const std::exception& e) {
        // Starts from a fresh result, so values filled in before the failure are not taken for an
        // answer.
        r = TResultadoTransmissaoNFCe();
        r.TextoErro = QString::fromUtf8(e.what());
    }
    FUltimaExcecaoMsg = r.TextoErro;
    m_ultimoCStat = r.cStat;
    // Fixed before the answer is stored: a failure to write the row does not turn an authorised
    // receipt into false. Status 150 is an authorisation given after the deadline.
    const bool autorizada = r.Comprovada && (r.cStat == 100 || r.cStat == 150);
    try {
        Despachar(linha, r);
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("gravar o retorno da NFC-e"), QString::fromUtf8(e.what()));
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
    // 6. Every send is an attempt of the row and leaves its log rows.
    m_envio->ultimo = r;
    RegistrarTentativaManual(linha.Codigo);
    return autorizada;
}

// Builds the note again in the shared engine for an existing receipt, with its own code and
// number. The caller must have emptied the engine's notes before.
void TGestaoNFCe::MontarNFCe(const TLinhaNFCe& linha)
{
    TFiscNFeServicos& motor = Motor();
    // The form of issue: normal only when the authority's status service answers 107.
    bool online = false;
    try {
        m_servicos.Aguardar(QStringLiteral("Consultando o serviço da SEFAZ..."), [&] {
            TNFeStatusServico& s = motor.WebServices().StatusServico();
            online = s.Executar() && s.cStat() == 107;
        });
    } catch (const std::exception&) {
        // A failed consultation counts as offline, so the receipt is built with "OFF" instead of
        // the send being given up.
        online = false;
    }
    const QSqlRecord cupom = Primeira(
        m_dados.Conexao(), QStringLiteral("SELECT NUMERO, FK_VENDA, ID_CLIENTE FROM NFCE_MASTER WHERE CODIGO = ?"),
        {linha.Codigo});
    TVenda venda;
    const int fkVenda = Inteiro(cupom, "FK_VENDA");
    // The sale is loaded only when its row still exists. Otherwise venda keeps its default
    // content, and the build goes on with the receipt's code, number and customer.
    if (fkVenda > 0 &&
        m_dados.Valor(QStringLiteral("SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ?"), {fkVenda}).isValid())
        venda = TRepositorioVenda::Padrao().Ler(m_dados, fkVenda);
    // The customer stored in the receipt takes precedence over the one of the sale, so this must
    // follow the reading of the sale.
    venda.Cabecalho.Cliente = Inteiro(cupom, "ID_CLIENTE");
    TMontarNFCe montar(m_dados, motor);
    montar.ConsultarEmissao = false;
    montar.TipoEmissao = online ? QStringLiteral("ON") : QStringLiteral("OFF");
    TReconstrucaoNFCe rec;
    rec.Codigo = linha.Codigo;
    rec.VerProc = TMontarNFCe::VersaoProcesso(TDados::GetBuildInfo(QCoreApplication::applicationFilePath()));
    montar.Reconstrucao = rec;
    montar.MontarNFCe(venda, Texto(cupom, "NUMERO"));
    // Can only be asked after the build. It is kept with the last send, outside this method,
    // because the builder object ends here.
    m_envio->contingencia = montar.EmContingencia();
}

// Checks the notes already in the engine, in two stages: the CFOP rules, then the business rules
// if the first stage passed. On failure the reason goes to a message, or to the row when silent.
bool TGestaoNFCe::ValidarNFCeLocal(int cupom)
{
    QElapsedTimer relogio;
    relogio.start();
    TNotasFiscais& notas = Motor().NotasFiscais();
    QString erros;
    bool ok = uRegrasCFOPNFCe::ValidarCFOPNFCe(&notas, erros);
    if (ok) {
        // Removes any text left by the first stage, so that only the business rules' errors reach
        // the filter.
        erros.clear();
        // A failure here is not final: FiltrarRejeicao725 gets the errors and decides whether the
        // document passes after all.
        if (!notas.ValidarRegrasdeNegocios(erros)) ok = uRegrasCFOPNFCe::FiltrarRejeicao725(&notas, erros);
    }
    if (ok) return true;
    // The elapsed time is added to midnight to format it: 1234 ms becomes "00:00:01:234".
    const QString tempo = QTime(0, 0).addMSecs(int(relogio.elapsed())).toString(QStringLiteral("hh:mm:ss:zzz"));
    if (!FSilencioso) {
        TDialogo::Mensagem(QStringLiteral("Erros encontrados\r") + erros + QStringLiteral("\r\r\n\rTempo: ") + tempo);
        return false;
    }
    try {
        TransacaoDados t(m_dados.Conexao());
        // With nobody to read a message, the reason is kept in the row. Status 0 tells it from an
        // answer of the authority, and the text, prefix included, is cut at 1024 characters.
        Executa(m_dados.Conexao(),
                QStringLiteral("UPDATE NFCE_MASTER SET ULTIMO_CSTAT = 0, ULTIMO_XMOTIVO = ? WHERE CODIGO = ?"),
                {(QStringLiteral("Validacao local: ") + erros).left(1024), cupom});
        t.Confirma();
    } catch (const std::exception&) {
        // Failing to store the reason does not change the verdict; the method still returns false.
        IgnorarFalha(kModulo, QStringLiteral("gravar a falha da validacao local"));
    }
    return false;
}

// ---- outcomes --------------------------------------------------------------------------------

void TGestaoNFCe::Despachar(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r)
{
    // Proof is required as well as the status. A 100 without it goes on below, where it is not
    // stored as "T" and, with no consultation, ends in the default case.
    if (r.Comprovada && (r.cStat == 100 || r.cStat == 150)) {
        TratarAutorizada(linha, r);
        if (!FTodos && !FSilencioso) TDialogo::Informar(kTitulo, QStringLiteral("NFCe transmitido com sucesso!"));
        return;
    }
    // The send's own status, for the message after a final outcome.
    const int cStatEnvio = r.ConsultouDuplicidade ? r.cStatEnvio : r.cStat;
    const QString motivoEnvio = r.ConsultouDuplicidade ? r.xMotivoEnvio : r.xMotivo;
    if (r.ConsultouDuplicidade) {
        // The consultation of the document's own key decided, by the shared outcome rule.
        if (r.SituacaoSugerida == QLatin1Char('C')) {
            // The consultation decides the row, but the message below shows the send. With 204
            // from the send and 101 from the consultation, the row becomes "C" and the text
            // explains 204.
            TratarFinal(linha, QStringLiteral("C"), r, true, true);
        } else if (r.SituacaoSugerida == QLatin1Char('D')) {
            // The status and the dates first, then the key and the document, in two separate
            // transactions.
            TratarDuplicidade(linha, r);
            AtualizarChaveDuplicidade(linha, r);
        } else {
            // Authorised without proof, or no answer: nothing is known; the row stays as it is.
            if (!FSilencioso) ExibirRetornoSEFAZ(r.cStat, r.xMotivo, r.TextoErro);
            return;
        }
        ExibirRetornoSEFAZ(cStatEnvio, motivoEnvio, QString());
        return;
    }
    switch (r.cStat) {
    // Answers that show a cancelled document. The row takes "C", the note's dates, and whatever
    // key, protocol and XML are available.
    case 101:
    case 135:
    case 151:
    case 155:
    case 218:
        TratarFinal(linha, QStringLiteral("C"), r, true, true);
        break;
    case 110:
    // Answers that deny the use of the document. The row takes "X" and keeps its present dates.
    case 301:
    case 302:
    case 303:
        TratarFinal(linha, QStringLiteral("X"), r, false, true);
        break;
    // The number was already voided. "D" is one of the pending statuses, so F5 accepts the receipt
    // again.
    case 206:
    case 563:
        TratarFinal(linha, QStringLiteral("D"), r, true, true);
        break;
    default: {
        // No row of its own: the translated message; the row keeps its status.
        if (FSilencioso) return;
        const int cStat = r.cStat;
        ExibirRetornoSEFAZ(cStat, r.xMotivo, r.TextoErro);
        return;
    }
    }
    ExibirRetornoSEFAZ(cStatEnvio, motivoEnvio, QString());
}

namespace {

// The note's emission date-time as the row's dates and times.
QVariantList datasDaNota(TFiscNFeServicos& motor)
{
    // Date and time of the first note, or the present moment when there is no note or its date is
    // invalid. The four values follow the column order DATA_EMISSAO, DATA_SAIDA, HORA_EMISSAO,
    // HORA_SAIDA, which each statement using them must keep.
    QDateTime dh;
    if (motor.NotasFiscais().Count() > 0) dh = motor.NotasFiscais()[0].NFe().Ide.dEmi;
    if (!dh.isValid()) dh = QDateTime::currentDateTime();
    return {dh.date(), dh.date(), dh.time(), dh.time()};
}

// The ID is "NFe" followed by the 44 digits of the key, so the first three characters are skipped.
// Without a note, or with an empty ID, the result is empty, and callers test the length.
QString chaveDaNota(TFiscNFeServicos& motor)
{
    if (motor.NotasFiscais().Count() == 0) return {};
    return motor.NotasFiscais()[0].NFe().infNFe.ID.trimmed().mid(3, 44);
}

} // namespace

// Stores the authorisation and returns true only when this call moved the row to "T".
bool TGestaoNFCe::TratarAutorizada(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r)
{
    TFiscNFeServicos& motor = Motor();
    QSqlDatabase db = m_dados.Conexao();
    // The key from the answer is preferred; one that is not 44 characters long is replaced by the
    // key of the note in the engine.
    const QString chave = r.Chave.size() == 44 ? r.Chave : chaveDaNota(motor);
    bool baixou = false;
    {
        // The authorisation and the items leaving fiscal stock are one unit; a row already "T"
        // (settled by another program) never moves the stock again.
        TransacaoDados t(db);
        QVariantList v{chave, r.Protocolo.trimmed().left(20), r.XMLAssinado};
        // The four dates and times are appended one by one, and the code comes last, matching the
        // order of the placeholders.
        v << datasDaNota(motor) << linha.Codigo;
        // IS DISTINCT FROM also accepts a row whose status is null; a plain <> would skip it.
        QSqlQuery q = Executa(db,
                              QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = ?, PROTOCOLO = ?, XML = ?, FLAG = 'N', "
                                             "ABERTO = 'N', SITUACAO = 'T', DATA_EMISSAO = ?, DATA_SAIDA = ?, "
                                             "HORA_EMISSAO = ?, HORA_SAIDA = ? WHERE CODIGO = ? AND "
                                             "SITUACAO IS DISTINCT FROM 'T'"),
                              v);
        baixou = q.numRowsAffected() > 0;
        q.finish();
        // Runs on the same connection before Confirma. If it throws, the commit is not reached and
        // the status "T" is not confirmed alone.
        if (baixou) TServiceNFCe::BaixarEstoqueFiscal(db, linha.Codigo);
        t.Confirma();
    }
    try {
        // Written after the commit, because a failure to save the file must not undo an
        // authorisation that the authority has already given.
        if (motor.NotasFiscais().Count() > 0) motor.NotasFiscais()[0].GravarXML();
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("arquivo da NFC-e autorizada"));
    }
    return baixou;
}

// Assembles one UPDATE from the parts that apply. Each "?" added to sets needs its value added to
// v at the same step, as binding goes by position. The row's current status is not tested.
void TGestaoNFCe::TratarFinal(const TLinhaNFCe& linha, const QString& situacao, const TResultadoTransmissaoNFCe& r,
                              bool datas, bool chaveXml)
{
    QSqlDatabase db = m_dados.Conexao();
    QStringList sets{QStringLiteral("SITUACAO = ?"), QStringLiteral("FLAG = 'N'"), QStringLiteral("ABERTO = 'N'")};
    QVariantList v{situacao};
    if (chaveXml) {
        const QString chave = r.Chave.size() == 44 ? r.Chave : chaveDaNota(Motor());
        // Key, protocol and XML are each written only when there is a value, so an answer that
        // lacks one does not blank what the row already holds.
        if (chave.size() == 44) {
            sets << QStringLiteral("CHAVE = ?");
            v << chave;
        }
        if (!r.Protocolo.trimmed().isEmpty()) {
            sets << QStringLiteral("PROTOCOLO = ?");
            v << r.Protocolo.trimmed().left(20);
        }
        if (!r.XMLAssinado.trimmed().isEmpty()) {
            sets << QStringLiteral("XML = ?");
            v << r.XMLAssinado;
        }
    }
    if (datas) {
        sets << QStringLiteral("DATA_EMISSAO = ?") << QStringLiteral("DATA_SAIDA = ?")
             << QStringLiteral("HORA_EMISSAO = ?") << QStringLiteral("HORA_SAIDA = ?");
        v << datasDaNota(Motor());
    }
    // Added after all optional values, since the WHERE placeholder is the last one.
    v << linha.Codigo;
    TransacaoDados t(db);
    // With only a key available and no dates, the list becomes "SITUACAO = ?, FLAG = 'N', ABERTO =
    // 'N', CHAVE = ?".
    Executa(db, QStringLiteral("UPDATE NFCE_MASTER SET %1 WHERE CODIGO = ?").arg(sets.join(QStringLiteral(", "))), v);
    t.Confirma();
}

void TGestaoNFCe::TratarDuplicidade(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r)
{
    // The answer is not needed: the status is fixed and the dates come from the note. Key and XML
    // are left to AtualizarChaveDuplicidade, which Despachar calls next.
    Q_UNUSED(r);
    QSqlDatabase db = m_dados.Conexao();
    QVariantList v = datasDaNota(Motor());
    v << linha.Codigo;
    TransacaoDados t(db);
    Executa(db,
            QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'D', FLAG = 'N', ABERTO = 'N', DATA_EMISSAO = ?, "
                           "DATA_SAIDA = ?, HORA_EMISSAO = ?, HORA_SAIDA = ? WHERE CODIGO = ?"),
            v);
    t.Confirma();
}

void TGestaoNFCe::AtualizarChaveDuplicidade(const TLinhaNFCe& linha, const TResultadoTransmissaoNFCe& r)
{
    // The receipt keeps the document built and sent now under its own key: the signed document
    // itself, whose signature still holds (a key replaced inside a stored text would break it).
    TFiscNFeServicos& motor = Motor();
    // Three sources in order: the note in the engine, the reason text of the consultation, and the
    // reason text of the send. Each is tried only when the one before gave no 44 characters; if
    // all fail, the row stays untouched.
    QString chave = chaveDaNota(motor);
    if (chave.size() != 44) chave = ExtrairChaveAcesso(motor.WebServices().Consulta().XMotivo());
    if (chave.size() != 44) chave = ExtrairChaveAcesso(r.xMotivoEnvio);
    if (chave.size() != 44) return;
    QString xml;
    try {
        // The signed document is taken only if it carries the chosen key. With a key found in a
        // text there is no matching document, and xml stays empty.
        if (motor.NotasFiscais().Count() > 0 && chaveDaNota(motor) == chave)
            xml = motor.NotasFiscais()[0].XMLAssinado();
    } catch (const std::exception&) {
        IgnorarFalha(kModulo, QStringLiteral("documento da duplicidade"));
    }
    QSqlDatabase db = m_dados.Conexao();
    TransacaoDados t(db);
    // With no document to store, only the key changes and the XML already in the row is kept.
    if (xml.isEmpty())
        Executa(db, QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = ? WHERE CODIGO = ?"), {chave, linha.Codigo});
    else
        Executa(db, QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = ?, XML = ? WHERE CODIGO = ?"),
                {chave, xml, linha.Codigo});
    t.Confirma();
}
