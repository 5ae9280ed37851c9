// F2 cancellation, F3 inutilisation, F4 recovery and the rebuild of a receipt from its XML.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/DmNFe.h"
#include "pos/nfce/log/LogNFCe.h"
#include "pos/nfce/servico/ServiceNFCe.h"

#include <QCoreApplication>

using namespace uGestaoNFCe;

namespace {

// Reads the company's fiscal-stock flag for btnCancelarClick, which hands it to
// AtualizaEstoqueFiscal. The text is trimmed and upper-cased, so " s" and "S" reach that call as
// the same value; a missing row or a NULL column gives an empty string, not an error.
QString fiscalDaEmpresa(TDados& d)
{
    return d.Valor(QStringLiteral("SELECT EXIBE_ESTOQUE_FISCAL FROM EMPRESA WHERE CODIGO = ?"), {d.idEmpresa})
        .toString()
        .trimmed()
        .toUpper();
}

// The NF-e data module's engine set for the NFC-e, with the DANFCe printer of the terminal.
void prepararModulo(TDados& d, TdmNFe& dm)
{
    // The terminal's record has to be open before TIPOIMPRESSORA is read from it on the next line.
    d.AbreTerminal();
    // Only the exact value "1" picks the A4 layout; every other value, an empty one included,
    // falls back to the roll printer.
    if (d.Terminal(QStringLiteral("TIPOIMPRESSORA")).toString().trimmed() == QLatin1String("1"))
        dm.ImpressoraA4NFCe(QStringLiteral("NFCe"));
    else
        dm.ImpressoraBobina(QStringLiteral("NFCe"));
    dm.ConfiguraNFe(QStringLiteral("NFCe"));
}

// Turns a missing data module into an exception. The callers dereference the result inside their
// try blocks, so the user gets a dialog instead of a null access.
TdmNFe& modulo(TdmNFe* dm)
{
    if (!dm) throw ENFCeGestao(QStringLiteral("Módulo de NF-e não disponível nesta tela."));
    return *dm;
}

} // namespace

// ---- F2 --------------------------------------------------------------------------------------

void TGestaoNFCe::btnCancelarClick()
{
    // The same guard opens each action here that changes receipts: without edit permission on the
    // screen the click does nothing and shows no message.
    if (!m_editar) return;
    const TLinhaNFCe* atual = LinhaAtual();
    if (!atual) return;
    // The row is copied because a dialog comes next: the code after it must not depend on a
    // pointer into the screen's list still being valid.
    const TLinhaNFCe linha = *atual;
    const std::optional<QString> justificativa = ServicoDialogo::Atual().PedirTexto(
        QStringLiteral("Cancelamento"), QStringLiteral("Justificativa (Mín. 15 caracteres)"), QString(), {}, {});
    // An empty optional means the user dismissed the prompt; nothing has been sent or written yet,
    // so leaving here needs no undo.
    if (!justificativa) return;
    try {
        TdmNFe& dm = modulo(m_dm);
        // The authority is asked first and the local undo runs only on true. The reverse order
        // could give the stock back for a receipt that stays valid. On false no message is shown
        // from here and the sale is left as it is.
        if (dm.CancelaNFe(Xml(linha.Codigo), *justificativa, linha.Codigo, QStringLiteral("NFCe"),
                          QStringLiteral("C"))) {
            // The receipt is cancelled at the authority and on its row: the sale's undo and the
            // fiscal stock's return are one unit; a failure keeps none of it, and says so.
            try {
                QSqlDatabase db = m_dados.Conexao();
                TransacaoDados t(db);
                // EstornarVenda does not commit; it works on the same connection and so inside the
                // unit opened above. Confirma comes only after both the sale's undo and the fiscal
                // stock have gone through.
                EstornarVenda(linha.Codigo);
                TDMEstoque::AtualizaEstoqueFiscal(db, QStringLiteral("NFCE"), linha.Codigo, QStringLiteral("E"),
                                                  fiscalDaEmpresa(m_dados));
                t.Confirma();
            } catch (const std::exception& e) {
                const QString erro = QString::fromUtf8(e.what());
                // The cancellation at the authority cannot be taken back by a database rollback,
                // so the mismatch is recorded against the receipt with the sale's number before
                // the error is raised.
                Log().RegistrarAlerta(linha.Codigo,
                                      QStringLiteral("NFC-e cancelada na SEFAZ, mas o estorno da venda %1 e do estoque "
                                                     "fiscal nao foi feito: %2")
                                          .arg(linha.FkVenda)
                                          .arg(erro));
                // This is thrown inside the outer try, whose handler shows it in the dialog; the
                // success message is skipped.
                throw ENFCeGestao(QStringLiteral("A NFC-e foi cancelada, mas o estorno da venda falhou: ") + erro);
            }
            TDialogo::Informar(QStringLiteral("Cancelamento"), QStringLiteral("Cancelamento realizado com sucesso!"));
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Cancelamento"), QString::fromUtf8(e.what()));
    }
    // Runs after success and failure alike, since a failed undo still leaves the receipt's own row
    // changed.
    localiza();
}

// Undoes the sale behind a receipt: first its financial entries, then its items. The caller must
// hold the transaction and confirm it, as btnCancelarClick does.
void TGestaoNFCe::EstornarVenda(int cupom)
{
    const int venda =
        Inteiro(m_dados.Valor(QStringLiteral("SELECT FK_VENDA FROM NFCE_MASTER WHERE CODIGO = ?"), {cupom}));
    // A receipt without a sale, or whose sale row no longer exists, is not an error. The method
    // returns quietly and the caller goes on to the fiscal stock.
    if (venda < 1 || !m_dados.Valor(QStringLiteral("SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ?"), {venda}).isValid())
        return;
    m_dados.EstornaFinanceiro(venda);
    // Serials freed and stock back inside this unit: nothing commits on its own.
    TDMEstoque estoque(&m_dados);
    estoque.DevolveItensVenda(venda);
}

// ---- F3 --------------------------------------------------------------------------------------

std::optional<TInutilizacaoNFCe> TGestaoNFCe::bbInutilizarClick()
{
    // Only prepares the voiding page and sends nothing; the page, edited or not, comes back
    // through btnInutilizarClick. An empty result means there is no page to show.
    if (!m_editar) return std::nullopt;
    const TLinhaNFCe* atual = LinhaAtual();
    if (!atual) return std::nullopt;
    try {
        // The module is configured before the page exists, because btnInutilizarClick uses it
        // without configuring it again.
        prepararModulo(m_dados, modulo(m_dm));
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Inutilizar NFC-e"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    TInutilizacaoNFCe p;
    // The year comes from the service's clock, not from the receipt's issue date, as four digits.
    p.Ano = QString::number(m_servicos.Agora().date().year()).rightJustified(4, QLatin1Char('0'));
    // 65 is the fiscal document model of the NFC-e; 55 would be the NF-e.
    p.Modelo = QStringLiteral("65");
    p.Serie = atual->Serie;
    // The range starts as the current receipt alone: on number 57 the page opens with 57 to 57.
    p.Inicial = QString::number(atual->Numero);
    p.Final = QString::number(atual->Numero);
    p.Justificativa = QStringLiteral("QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO");
    return p;
}

void TGestaoNFCe::btnInutilizarClick(const TInutilizacaoNFCe& pagina)
{
    if (!m_editar) return;
    const QString titulo = QStringLiteral("Inutilizar NFC-e");
    try {
        // The page holds free text, so both ends are parsed before anything else happens: " 12 "
        // gives 12, while "12a" or an empty field stops the action. When both are wrong, the first
        // number is the one reported.
        bool okInicial = false, okFinal = false;
        const int inicial = pagina.Inicial.trimmed().toInt(&okInicial);
        const int final = pagina.Final.trimmed().toInt(&okFinal);
        if (!okInicial || !okFinal)
            throw ENFCeGestao(
                QStringLiteral("'%1' não é um número inteiro válido.").arg(okInicial ? pagina.Final : pagina.Inicial));
        // The range's receipts that may still be sent are claimed first: one that another program
        // holds (or sent within the minute) stops the voiding.
        QSqlQuery q = Executa(m_dados.Conexao(),
                              QStringLiteral("SELECT CODIGO, NUMERO FROM NFCE_MASTER WHERE FKEMPRESA = ? AND SERIE = ? "
                                             "AND NUMERO BETWEEN ? AND ? AND SITUACAO IN ('G', 'R', 'O', 'D') "
                                             "ORDER BY NUMERO"),
                              {m_dados.idEmpresa, pagina.Serie.trimmed(), inicial, final});
        // The list is read to its end and the query closed before the first claim, so no cursor
        // stays open on NFCE_MASTER while its rows are being claimed.
        std::vector<std::pair<int, int>> pendentes;
        while (q.next()) pendentes.emplace_back(Inteiro(q.value(0)), Inteiro(q.value(1)));
        q.finish();
        // All claims come before the call to the authority. With 10, 11 and 12 pending and 11 held
        // elsewhere, the exception leaves the loop at 11 and the voiding request is never sent.
        for (const auto& [codigo, numero] : pendentes) {
            bool conflito = false;
            if (!Reivindicar(codigo, &conflito))
                throw ENFCeGestao(QStringLiteral("A NFC-e número %1 está em processamento por outra instancia; nada "
                                                 "foi inutilizado.")
                                      .arg(numero));
        }
        const QString cnpj =
            m_dados.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}).toString();
        // The rows are marked only after the authority accepts the range; a false result leaves
        // their status alone and shows no success message.
        if (modulo(m_dm).Inutilizar(pagina.Justificativa, cnpj, pagina.Ano, pagina.Modelo, pagina.Serie, inicial, final,
                                    QStringLiteral("NFCe"))) {
            MarcarInutilizadas(pagina);
            TDialogo::Informar(titulo, QStringLiteral("Inutilizado com sucesso!"));
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(titulo, QString::fromUtf8(e.what()));
    }
    localiza();
}

// Records an accepted voiding number by number. The two ends are parsed again without a check, so
// the caller must have validated them, as btnInutilizarClick does.
void TGestaoNFCe::MarcarInutilizadas(const TInutilizacaoNFCe& pagina)
{
    const int inicial = pagina.Inicial.trimmed().toInt();
    const int final = pagina.Final.trimmed().toInt();
    QSqlDatabase db = m_dados.Conexao();
    const QString serie = pagina.Serie.trimmed();
    const QVariant caixa =
        m_dados.Valor(QStringLiteral("SELECT ID_CAIXA_GERAL FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
    const QDate hoje = m_servicos.Agora().date();
    // Each number is its own transaction. If number 105 of 100 to 110 fails, 100 to 104 stay
    // recorded. A range with its ends swapped runs no pass at all.
    for (int n = inicial; n <= final; ++n) {
        // Should a number occur more than once in the series, the row with the lowest CODIGO is
        // the one examined.
        const QSqlRecord r = Primeira(db,
                                      QStringLiteral("SELECT FIRST 1 CODIGO, SITUACAO FROM NFCE_MASTER WHERE "
                                                     "FKEMPRESA = ? AND NUMERO = ? AND SERIE = ? ORDER BY CODIGO"),
                                      {m_dados.idEmpresa, n, serie});
        TransacaoDados t(db);
        if (!r.isEmpty()) {
            // A number the authority used (authorised, cancelled, denied) stays as it is; any other
            // receipt of it is voided, its document kept for the record and its items gone.
            const QString situacao = Texto(r, "SITUACAO");
            // The continue leaves the pass without Confirma; nothing was written in this
            // transaction, so nothing is lost.
            if (situacao == QLatin1String("T") || situacao == QLatin1String("C") || situacao == QLatin1String("X"))
                continue;
            const int codigo = Inteiro(r, "CODIGO");
            Executa(db, QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'I' WHERE CODIGO = ?"), {codigo});
            // FKVENDA in NFCE_DETALHE holds the receipt's CODIGO, not the sale's code; the sale is
            // FK_VENDA in NFCE_MASTER. Mixing the two would delete another receipt's items.
            Executa(db, QStringLiteral("DELETE FROM NFCE_DETALHE WHERE FKVENDA = ?"), {codigo});
        } else {
            // A number without a receipt gets a row of its own with zero totals, so the sequence
            // shows no hole: voiding 10 to 12 with only 10 and 12 stored inserts 11. The text
            // INUTILIZADA stands where the access key would be, which is why code that names files
            // after a key validates it first.
            Executa(db,
                    QStringLiteral(
                        "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, CHAVE, MODELO, SERIE, DATA_EMISSAO, DATA_SAIDA, "
                        "ID_EMITENTE, FKEMPRESA, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, SUBTOTAL, TOTAL, "
                        "SITUACAO) VALUES (?, ?, 'INUTILIZADA', ?, ?, ?, ?, ?, ?, 0, ?, ?, 1, 0, 0, 'I')"),
                    {ChaveNova(m_dados, QStringLiteral("NFCE_MASTER")), n, pagina.Modelo.trimmed(), serie, hoje, hoje,
                     m_dados.idEmpresa, m_dados.idEmpresa, m_dados.idUsuario, caixa});
        }
        t.Confirma();
        // Keeps the window painting through a long range; user input is held back, so no second
        // click can start another action halfway through the loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Deletes only the items, in a transaction of its own; the receipt's row in NFCE_MASTER stays.
void TGestaoNFCe::ExcluirItensNFCe(int cupom)
{
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados.Conexao(), QStringLiteral("DELETE FROM NFCE_DETALHE WHERE FKVENDA = ?"), {cupom});
    t.Confirma();
}

// ---- F4 --------------------------------------------------------------------------------------

void TGestaoNFCe::btnRecuperarClick()
{
    if (!m_editar) return;
    const QString titulo = QStringLiteral("Recuperar NFC-e");
    try {
        TdmNFe& dm = modulo(m_dm);
        dm.ConfiguraNFe(QStringLiteral("NFCe"));
        if (m_linhas.isEmpty() || !LinhaAtual()) return;
        prepararModulo(m_dados, dm);
        const bool todos =
            TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Recuperar Todos?"));
        // "All" means from the current row to the end of the list, not the rows above it: with ten
        // rows and index 3 current, rows 3 to 9 are recovered. The rows are copied, so the loop
        // does not depend on the screen's list.
        const QVector<TLinhaNFCe> linhas = todos ? m_linhas.mid(m_atual) : QVector<TLinhaNFCe>{*LinhaAtual()};
        QSqlDatabase db = m_dados.Conexao();
        for (const TLinhaNFCe& l : linhas) {
            // The status is read from the database just before the recovery, because RecuperaNFe
            // can change it and the comparison below needs the old value.
            const QString antes =
                m_dados.Valor(QStringLiteral("SELECT SITUACAO FROM NFCE_MASTER WHERE CODIGO = ?"), {l.Codigo})
                    .toString()
                    .trimmed();
            // A receipt that cannot be recovered is passed over and the loop goes on; an exception
            // ends the loop, but stock movements already confirmed for earlier receipts remain.
            if (!dm.RecuperaNFe(l.Codigo, Xml(l.Codigo), l.TribFed, l.TribEst, l.TribMun, QStringLiteral("NFCe")))
                continue;
            // A receipt this recovery made authorised leaves fiscal stock once; one that was
            // authorised already left it then.
            if (antes != QLatin1String("T")) {
                TransacaoDados t(db);
                TServiceNFCe::BaixarEstoqueFiscal(db, l.Codigo);
                t.Confirma();
            }
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(titulo, QString::fromUtf8(e.what()));
    }
    localiza();
}

// ---- rebuild from the XML --------------------------------------------------------------------

void TGestaoNFCe::RecriarItensDoXML(int cupom, const QString& xml)
{
    // Without an XML the method returns before the delete, so the receipt keeps the items it has.
    if (xml.trimmed().isEmpty()) return;
    // A local engine is used, so documents loaded in the data module are not disturbed. Parsing
    // also ends before the transaction starts: an unreadable XML touches no row.
    TFiscNFeServicos motor;
    try {
        if (!motor.NotasFiscais().LoadFromString(xml)) throw ENFCeGestao(QStringLiteral("XML sem NFC-e."));
    } catch (const EFiscException& e) {
        throw ENFCeGestao(e.Message());
    }
    QSqlDatabase db = m_dados.Conexao();
    // Delete, header update and inserts are one unit. An exception halfway, such as an invalid
    // product code, leaves without Confirma and the old items survive.
    TransacaoDados t(db);
    Executa(db, QStringLiteral("DELETE FROM NFCE_DETALHE WHERE FKVENDA = ?"), {cupom});
    // The header is taken from the first document in the XML, while the item loop below goes
    // through every document in it.
    const TNFe& primeira = motor.NotasFiscais()[0].NFe();
    const QDateTime dh = primeira.Ide.dEmi;
    const TICMSTot& tot = primeira.Total.ICMSTot;
    // The one issue timestamp is split into date and time and fills both the issue and the exit
    // columns. The XML itself is stored in the same update, so the row and its document agree.
    Executa(db,
            QStringLiteral("UPDATE NFCE_MASTER SET DATA_EMISSAO = ?, DATA_SAIDA = ?, HORA_EMISSAO = ?, HORA_SAIDA = ?, "
                           "SERIE = ?, SUBTOTAL = ?, DESCONTO = ?, TOTAL = ?, BASEICMS = ?, TOTALICMS = ?, "
                           "TOTALICMSPIS = ?, TOTALICMSCOFINS = ?, XML = ? WHERE CODIGO = ?"),
            {dh.date(), dh.date(), dh.time(), dh.time(), QString::number(primeira.Ide.serie), tot.vProd.toVariant(),
             tot.vDesc.toVariant(), tot.vNF.toVariant(), tot.vBC.toVariant(), tot.vICMS.toVariant(),
             tot.vPIS.toVariant(), tot.vCOFINS.toVariant(), xml, cupom});
    for (int n = 0; n < motor.NotasFiscais().Count(); ++n) {
        const TNFe& nfe = motor.NotasFiscais()[n].NFe();
        for (int i = 0; i < nfe.Det.Count(); ++i) {
            const TDetCollectionItem& det = nfe.Det[i];
            const TProd& p = det.Prod;
            bool ok = false;
            // ID_PRODUTO is an integer, but the XML carries the product code as text: "00123"
            // becomes 123, and "ABC" stops the whole rebuild.
            const int produto = p.cProd.trimmed().toInt(&ok);
            if (!ok) throw ENFCeGestao(QStringLiteral("'%1' não é um código de produto válido.").arg(p.cProd));
            // The stored CST joins the origin digit and the tax situation code: origin 0 with code
            // 00 is written as "000".
            const TICMS& icms = det.Imposto.ICMS;
            // Binding is by position: PIS takes its value before its rate, COFINS its rate before
            // its value. TOTAL is derived: 10.00 less a 1.00 discount plus 0.50 of other charges
            // gives 9.50. PRECO is rounded to cents, 2.346 to 2.35, while VALOR_ITEM is the XML's
            // own figure, so price times quantity need not match it. The left() calls cut texts to
            // a fixed maximum length.
            Executa(db,
                    QStringLiteral(
                        "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, NCM, CFOP, PRECO, UNIDADE, QTD, "
                        "VALOR_ITEM, COD_BARRA, VDESCONTO, OUTROS, TOTAL, CST, BASE_ICMS, VALOR_ICMS, ALIQ_ICMS, "
                        "CST_PIS, BASE_PIS_ICMS, VALOR_PIS_ICMS, ALIQ_PIS_ICMS, CST_COFINS, BASE_COFINS_ICMS, "
                        "ALIQ_COFINS_ICMS, VALOR_COFINS_ICMS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {ChaveNova(m_dados, QStringLiteral("NFCE_DETALHE")),
                     cupom,
                     produto,
                     p.nItem,
                     p.NCM.left(10),
                     p.CFOP.left(4),
                     Currency::fromDouble(p.vUnCom).roundCents().toVariant(),
                     p.uCom.left(3),
                     p.qCom.toVariant(),
                     p.vProd.toVariant(),
                     p.cEAN.left(14),
                     p.vDesc.toVariant(),
                     p.vOutro.toVariant(),
                     (p.vProd - p.vDesc + p.vOutro).toVariant(),
                     (pcnConversao::OrigToStr(icms.orig) + pcnConversao::CSTICMSToStr(icms.CST)).left(3),
                     icms.vBC.toVariant(),
                     icms.vICMS.toVariant(),
                     icms.pICMS.toVariant(),
                     pcnConversao::CSTPISToStr(det.Imposto.PIS.CST).left(2),
                     det.Imposto.PIS.vBC.toVariant(),
                     det.Imposto.PIS.vPIS.toVariant(),
                     det.Imposto.PIS.pPIS.toVariant(),
                     pcnConversao::CSTCOFINSToStr(det.Imposto.COFINS.CST).left(2),
                     det.Imposto.COFINS.vBC.toVariant(),
                     det.Imposto.COFINS.pCOFINS.toVariant(),
                     det.Imposto.COFINS.vCOFINS.toVariant()});
        }
    }
    t.Confirma();
}
