/*
 * Runs the life of the sale on screen, with vendaAtual as the state its methods share. VendaExiste
 * resumes an open sale (SITUACAO 'X') or has inserevenda start one, and AbrirVenda confirms a code
 * before it becomes current. From there the sale is parked ('G') by ColocarEmEspera, goes through
 * PrepararCheckout and CheckoutEncerrado, or is cancelled ('C'); once one of these completes, a
 * new or resumed sale follows. The tab (aba), the table and TerminalCaixa choose the rules.
 * Actions that answer the user return TResultadoVenda, while inner steps raise EVenda.
 */
#include "pos/sale/VendaBalcao.h"

#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/sale/BancoVenda.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

using venda::Executa;
using venda::Valor;

namespace {
QDateTime agora()
{
    return TAmbiente::Atual().Agora();
}
const QString kMarcaEspera = QStringLiteral("ESPERA Tarnelo");
} // namespace

TVendaBalcao::TVendaBalcao(TDados& dados, const TParametrosVenda& parametros, TItensVenda& itens)
    : m_dados(dados), m_par(parametros), m_itens(itens)
{}

QString TVendaBalcao::ModoTela(TAbaVenda aba)
{
    switch (aba) {
    case TAbaVenda::Mesas:
        return QStringLiteral("RESTAURANTE");
    case TAbaVenda::Delivery:
        return QStringLiteral("DELIVERY");
    case TAbaVenda::Balcao:
        break;
    }
    return QStringLiteral("Tarnelo");
}

// Chooses the type, client and seller, inserts an open sale under a key from the generator, and
// makes it current through AbrirVenda after the commit. At the counter the type is "V" on a
// register and "P" on a terminal that is not one.
int TVendaBalcao::inserevenda()
{
    QString tipo = QStringLiteral("V");
    if (aba == TAbaVenda::Mesas)
        tipo = QStringLiteral("R");
    else if (aba == TAbaVenda::Delivery)
        tipo = QStringLiteral("D");
    else if (!m_dados.TerminalCaixa)
        tipo = QStringLiteral("P");
    QVariant cliente = m_par.CLIENTE_PADRAO;
    if (aba == TAbaVenda::Delivery && clienteDelivery > 0) cliente = clienteDelivery;
    // The operator's own seller wins over the default: VENDEDOR_PADRAO 4 with FK_VENDEDOR 9 gives
    // 9. With neither, the column stays null, not 0.
    QVariant vendedor = m_par.VENDEDOR_PADRAO > 0 ? QVariant(m_par.VENDEDOR_PADRAO) : QVariant();
    const QVariant doOperador =
        Valor(m_dados, QStringLiteral("SELECT FK_VENDEDOR FROM USUARIOS WHERE CODIGO = ?"), {m_dados.idUsuario});
    if (doOperador.isValid() && !doOperador.isNull()) vendedor = doOperador;
    const QDateTime t = agora();
    const QVariant mesa = aba == TAbaVenda::Mesas && mesaAtual > 0 ? QVariant(mesaAtual) : QVariant();

    // The sale and the table's link to it are written together, so no table points to a sale that
    // was not kept.
    TransacaoDados tr(m_dados.Conexao());
    const int codigo = venda::InserirComChave(m_dados, "VENDAS_MASTER", [&] {
        QSqlQuery q = Executa(
            m_dados,
            QStringLiteral(
                "INSERT INTO VENDAS_MASTER (CODIGO, TIPO, FKEMPRESA, FK_USUARIO, ID_CLIENTE, FK_VENDEDOR, TELA, FK_TABELA, "
                "CPF_NOTA, FK_CAIXA, LOTE, DATA_EMISSAO, DATA_SAIDA, HORA, SUBTOTAL, DESCONTO, PERCENTUAL, ACRESCIMO, "
                "TOTAL, TROCO, DINHEIRO, TIPO_DESCONTO, SITUACAO, FK_MESA, NECF, FKORCAMENTO, GERA_FINANCEIRO, "
                "PERCENTUAL_ACRESCIMO, PEDIDO, OS, FK_OS, TOTAL_TROCA, FORMA_PAGAMENTO, FK_ENTREGADOR, FLAG_NFCE) "
                "VALUES (NEXT VALUE FOR GEN_VENDAS_MASTER_ID, ?, ?, ?, ?, ?, ?, 1, '', ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, "
                "'D', 'X', ?, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL) RETURNING CODIGO"),
            {tipo, m_par.Empresa, m_dados.idUsuario, cliente, vendedor, tela(), m_dados.idCaixa, m_dados.Lote, t.date(),
             t.date(), t.time(), mesa});
        return q.next() ? q.value(0).toInt() : 0;
    });
    if (aba == TAbaVenda::Mesas && mesaAtual > 0)
        Executa(m_dados, QStringLiteral("UPDATE MESAS SET FK_VENDA = ? WHERE CODIGO = ?"), {codigo, mesaAtual});
    tr.Confirma();
    AbrirVenda(codigo);
    return codigo;
}

// Looks for the highest open sale of this company and TELA, narrowed by table on the Mesas tab and
// by register on the others. On Mesas with no table chosen it takes the highest sale whatever its
// table. MAX without a match is null and gives 0.
int TVendaBalcao::BuscaVendaAberta()
{
    QString sql =
        QStringLiteral("SELECT MAX(CODIGO) FROM VENDAS_MASTER WHERE SITUACAO = 'X' AND FKEMPRESA = ? AND TELA = ?");
    QVariantList p{m_par.Empresa, tela()};
    if (aba == TAbaVenda::Mesas) {
        if (mesaAtual > 0) {
            sql += QStringLiteral(" AND FK_MESA = ?");
            p << mesaAtual;
        }
    } else {
        sql += QStringLiteral(" AND FK_CAIXA = ?");
        p << m_dados.idCaixa;
    }
    const QVariant v = Valor(m_dados, sql, p);
    return v.isNull() ? 0 : v.toInt();
}

// Makes `codigo` current only if its row fits the tab. On Mesas the SITUACAO is not tested and a
// code below 1 clears vendaAtual; on the other tabs the sale must also be open and on this
// register, and a code below 1 leaves vendaAtual as it was.
bool TVendaBalcao::AbrirVenda(int codigo)
{
    if (aba == TAbaVenda::Mesas) {
        if (codigo < 1) {
            vendaAtual = 0;
            return false;
        }
        const bool existe = Valor(m_dados, QStringLiteral("SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ? AND TELA = ?"),
                                  {codigo, tela()})
                                .isValid();
        vendaAtual = existe ? codigo : 0;
        return existe;
    }
    if (codigo < 1) return false;
    const bool existe =
        Valor(m_dados,
              QStringLiteral("SELECT 1 FROM VENDAS_MASTER WHERE CODIGO = ? AND TELA = ? AND FK_CAIXA = ? "
                             "AND SITUACAO = 'X'"),
              {codigo, tela(), m_dados.idCaixa})
            .isValid();
    vendaAtual = existe ? codigo : 0;
    return existe;
}

// Resumes the open sale or starts one. A sale left open yesterday gets today's dates and the
// present LOTE when it is taken up again. Outside Mesas a register number is required: without one
// there is no current sale and none is inserted.
void TVendaBalcao::VendaExiste()
{
    m_dados.LimpaReservadasVazias(m_dados.idCaixa, 0);
    const QDate hoje = agora().date();
    if (aba == TAbaVenda::Mesas) {
        if (AbrirVenda(BuscaVendaAberta())) {
            Executa(
                m_dados,
                QStringLiteral("UPDATE VENDAS_MASTER SET DATA_EMISSAO = ?, DATA_SAIDA = ?, LOTE = ? WHERE CODIGO = ?"),
                {hoje, hoje, m_dados.Lote, vendaAtual});
            m_dados.Commit();
            return;
        }
        inserevenda();
        return;
    }
    if (m_dados.idCaixa < 1) {
        vendaAtual = 0;
        return;
    }
    if (AbrirVenda(BuscaVendaAberta())) {
        Executa(
            m_dados,
            QStringLiteral(
                "UPDATE VENDAS_MASTER SET DATA_EMISSAO = ?, DATA_SAIDA = ?, FK_CAIXA = ?, LOTE = ? WHERE CODIGO = ?"),
            {hoje, hoje, m_dados.idCaixa, m_dados.Lote, vendaAtual});
        m_dados.Commit();
        return;
    }
    inserevenda();
}

// Proposes the name to park the sale under: the last "ESPERA Tarnelo:" note in OBSERVACOES, else
// NOME, else "CLIENTE BALCAO". A last line "ESPERA Tarnelo: Ana" gives "Ana"; a note with nothing
// after the colon falls through to NOME.
QString TVendaBalcao::PropostaEspera()
{
    QSqlQuery q =
        Executa(m_dados, QStringLiteral("SELECT OBSERVACOES, NOME FROM VENDAS_MASTER WHERE CODIGO = ?"), {vendaAtual});
    if (q.next()) {
        const QString obs = q.value(0).toString();
        const int i = obs.lastIndexOf(kMarcaEspera + QLatin1Char(':'), -1, Qt::CaseInsensitive);
        if (i >= 0) {
            QString resto = obs.mid(i + kMarcaEspera.size() + 1);
            const int fim = resto.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
            if (fim >= 0) resto = resto.left(fim);
            if (!resto.trimmed().isEmpty()) return resto.trimmed();
        }
        if (!q.value(1).toString().trimmed().isEmpty()) return q.value(1).toString().trimmed();
    }
    return QStringLiteral("CLIENTE BALCAO");
}

// Acts on vendaAtual, so whoever closes another sale must set that field first, as
// CheckoutEncerrado does. 'G' takes the sale out of reach of BuscaVendaAberta, which looks for
// 'X'.
void TVendaBalcao::FecharQuarvel()
{
    const QDate hoje = agora().date();
    TransacaoDados t(m_dados.Conexao());
    Executa(m_dados,
            QStringLiteral(
                "UPDATE VENDAS_MASTER SET SITUACAO = 'G', DATA_EMISSAO = ?, DATA_SAIDA = ?, FK_CAIXA = ?, LOTE = ? "
                "WHERE CODIGO = ?"),
            {hoje, hoje, m_dados.idCaixa, m_dados.Lote, vendaAtual});
    t.Confirma();
}

void TVendaBalcao::ColocarEmEspera(const QString& identificacao)
{
    if (identificacao.trimmed().isEmpty())
        throw EVenda(QStringLiteral("Informe uma identificação para colocar a venda em espera."));
    const QString obs =
        Valor(m_dados, QStringLiteral("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = ?"), {vendaAtual})
            .toString();
    QStringList linhas;
    for (const QString& linha : obs.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // Text before the mark stays and the rest of that line goes; a line holding only the note
        // is dropped. The lines "sem gelo" and "ESPERA Tarnelo: Ana", parked again as "Bia",
        // become "sem gelo" and "ESPERA Tarnelo: Bia".
        const int i = linha.indexOf(kMarcaEspera, 0, Qt::CaseInsensitive);
        if (i < 0)
            linhas << linha;
        else if (!linha.left(i).trimmed().isEmpty())
            linhas << linha.left(i);
    }
    QString nova = linhas.join(QStringLiteral("\r\n")).trimmed();
    if (!nova.isEmpty()) nova += QStringLiteral("\r\n");
    nova += QStringLiteral("ESPERA Tarnelo: ") + identificacao.trimmed();
    {
        // The note and the 'G' belong together, so FecharQuarvel is called inside this
        // transaction: a failure must not leave a waiting note on a sale that is still open.
        TransacaoDados t(m_dados.Conexao());
        Executa(m_dados, QStringLiteral("UPDATE VENDAS_MASTER SET OBSERVACOES = ? WHERE CODIGO = ?"),
                {nova, vendaAtual});
        FecharQuarvel();
        t.Confirma();
    }
    // The sale is already parked by now, so an error here concerns only the next sale and gets its
    // own message.
    try {
        vendaAtual = 0;
        m_dados.LimpaReservadasVazias(m_dados.idCaixa, 0);
        inserevenda();
    } catch (const std::exception& e) {
        throw EVenda(QStringLiteral("Erro ao abrir nova venda após espera: ") + QString::fromUtf8(e.what()));
    }
}

// Parks the sale only at the counter tab of a register; elsewhere it returns without a message,
// and so does a dialog that is declined or not supplied. Exceptions from ColocarEmEspera become
// the result's message.
TResultadoVenda
TVendaBalcao::btnEsperaClick(const std::function<std::optional<QString>(const QString&)>& pedirIdentificacao)
{
    TResultadoVenda r;
    if (aba != TAbaVenda::Balcao || !m_dados.TerminalCaixa) return r;
    const bool temItens =
        vendaAtual > 0 &&
        Valor(m_dados, QStringLiteral("SELECT FIRST 1 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {vendaAtual})
            .isValid();
    if (!temItens) {
        r.mensagem = QStringLiteral("Não há itens na venda atual para colocar em espera.");
        return r;
    }
    const std::optional<QString> resposta = pedirIdentificacao ? pedirIdentificacao(PropostaEspera()) : std::nullopt;
    if (!resposta) return r;
    if (resposta->trimmed().isEmpty()) {
        r.mensagem = QStringLiteral("Informe uma identificação para a venda em espera.");
        return r;
    }
    try {
        ColocarEmEspera(*resposta);
    } catch (const std::exception& e) {
        r.mensagem = QString::fromUtf8(e.what());
        return r;
    }
    r.ok = true;
    r.mensagem = QStringLiteral("Venda colocada em espera com sucesso!");
    return r;
}

// Readies the sale for payment: present date and time, a client name, lines not paid through TEF
// at zero. Each refusal returns early with a message and leaves m_dados.tela and vEnviarSefa
// alone.
TResultadoVenda TVendaBalcao::PrepararCheckout()
{
    TResultadoVenda r;
    if (m_par.CLIENTE_PADRAO.isNull() || !m_par.CLIENTE_PADRAO.isValid()) {
        r.mensagem = QStringLiteral("Vá à em configurações e informe o código do cliente Consumidor Final!");
        return r;
    }
    if (vendaAtual < 1) {
        r.mensagem = QStringLiteral("Digite os itens!");
        return r;
    }
    QSqlQuery v =
        Executa(m_dados, QStringLiteral("SELECT ID_CLIENTE, NOME FROM VENDAS_MASTER WHERE CODIGO = ?"), {vendaAtual});
    if (!v.next()) {
        r.mensagem = QStringLiteral("Digite os itens!");
        return r;
    }
    const QVariant cliente = v.value(0);
    const QString nome = v.value(1).toString().trimmed();
    v.finish();
    // A delivery needs a client of its own: the default one, which inserevenda puts in when
    // clienteDelivery is not set, is refused.
    if (aba == TAbaVenda::Delivery && cliente.toInt() == m_par.CLIENTE_PADRAO.toInt()) {
        r.mensagem = QStringLiteral("Informe o Cliente!");
        return r;
    }
    const QDateTime t = agora();
    TransacaoDados tr(m_dados.Conexao());
    Executa(m_dados,
            QStringLiteral("UPDATE VENDAS_MASTER SET DATA_EMISSAO = ?, DATA_SAIDA = ?, HORA = ? WHERE CODIGO = ?"),
            {t.date(), t.date(), t.time(), vendaAtual});
    // A name already on the sale is kept; a blank one is taken from PESSOA, cut to 100 characters.
    if (nome.isEmpty())
        Executa(m_dados,
                QStringLiteral(
                    "UPDATE VENDAS_MASTER SET NOME = (SELECT FIRST 1 SUBSTRING(P.RAZAO FROM 1 FOR 100) FROM PESSOA P "
                    "WHERE P.CODIGO = ?) WHERE CODIGO = ?"),
                {cliente, vendaAtual});
    tr.Confirma();
    const bool temItens =
        Valor(m_dados, QStringLiteral("SELECT FIRST 1 1 FROM VENDAS_DETALHE WHERE FKVENDA = ?"), {vendaAtual})
            .isValid();
    if (!temItens) {
        r.mensagem = QStringLiteral("Digite os itens!");
        return r;
    }
    TransacaoDados tf(m_dados.Conexao());
    // Lines typed in an abandoned checkout and not paid through TEF start again from zero.
    Executa(m_dados, QStringLiteral("UPDATE VENDAS_FPG SET VALOR = 0 WHERE VENDAS_MASTER = ? AND FEZ_TEF = 'N'"),
            {vendaAtual});
    tf.Confirma();
    if (m_dados.TerminalCaixa) r.nfceEmitida = m_dados.checanfce(vendaAtual);
    m_dados.tela = QStringLiteral("FPG");
    vEnviarSefa = QStringLiteral("N");
    r.ok = true;
    return r;
}

// Takes back the "FPG" mark of PrepararCheckout in either case; an unfinished checkout leaves
// vendaAtual as it was.
void TVendaBalcao::CheckoutEncerrado(int vendaEntregue, bool finalizou)
{
    m_dados.tela = QStringLiteral("Tarnelo");
    if (!finalizou) return;
    if (!m_dados.TerminalCaixa) {
        const int atual = vendaAtual;
        // FecharQuarvel works on vendaAtual, so the delivered sale takes its place for the call.
        // Being 'G' afterwards, it is not matched by the 'X' condition in NovaVendaAposConclusao
        // and is not turned into 'F'.
        vendaAtual = vendaEntregue;
        FecharQuarvel();
        vendaAtual = atual;
    }
    NovaVendaAposConclusao(vendaEntregue);
}

void TVendaBalcao::NovaVendaAposConclusao(int vendaEntregue)
{
    vEnviarSefa = QStringLiteral("N");
    try {
        if (aba == TAbaVenda::Mesas) {
            if (mesaAtual > 0) {
                // Frees the table; the sale's own row is not changed on this tab. inserevenda
                // below then sets FK_VENDA to the new sale, while SITUACAO stays 'L'.
                Executa(m_dados, QStringLiteral("UPDATE MESAS SET FK_VENDA = 0, SITUACAO = 'L' WHERE CODIGO = ?"),
                        {mesaAtual});
                m_dados.Commit();
            }
        } else if (vendaEntregue > 0) {
            const QDateTime t = agora();
            TransacaoDados tr(m_dados.Conexao());
            // Only the sale the checkout concluded, and only while it is still open.
            Executa(
                m_dados,
                QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'F', DATA_EMISSAO = ?, DATA_SAIDA = ?, HORA = ?, "
                               "FK_CAIXA = ?, LOTE = ? WHERE CODIGO = ? AND SITUACAO = 'X'"),
                {t.date(), t.date(), t.time(), m_dados.idCaixa, m_dados.Lote, vendaEntregue});
            tr.Confirma();
        }
        vendaAtual = 0;
        inserevenda();
    } catch (const std::exception& e) {
        throw EVenda(QStringLiteral("Erro ao iniciar nova venda: ") + QString::fromUtf8(e.what()));
    }
}

QString TVendaBalcao::AtualizarLabelVenda() const
{
    return vendaAtual > 0 ? QStringLiteral("Código Venda: ") + QString::number(vendaAtual)
                          : QStringLiteral("Código Venda: 000 ");
}

// Looks at the newest NFCE_MASTER row alone; no row, a null SITUACAO or 'C' gives an empty text,
// meaning nothing to warn of.
QString TVendaBalcao::VerificaNFCeVenda()
{
    QSqlQuery q = Executa(
        m_dados,
        QStringLiteral("SELECT FIRST 1 NUMERO, SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = ? ORDER BY CODIGO DESC"),
        {vendaAtual});
    if (!q.next() || q.value(1).isNull() || q.value(1).toString().trimmed() == QLatin1String("C")) return {};
    return QStringLiteral("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:") + q.value(0).toString();
}

// Works in two stages: checks that can refuse the request, then one transaction that calls
// EstornaFinanceiro, removes the items and marks the sale 'C'. On a failure in the transaction the
// message is returned and vendaAtual stays. A refused authorisation or a missing sale comes back
// without a message.
TResultadoVenda TVendaBalcao::CancelarVenda(const QString& motivo, const TAutorizador& autorizar,
                                            const std::function<void(const TResumoCancelamento&)>& antes,
                                            const std::function<void()>& depois)
{
    TResultadoVenda r;
    const int v = vendaAtual;
    if (v < 1) return r;
    if (m_dados.VendaTemDevolucaoAtiva(v)) {
        r.mensagem = QStringLiteral("Esta venda possui DEVOLUCAO vinculada (aberta ou finalizada).\n"
                                    "Estorne/cancele a devolucao antes de cancelar a venda (tela Devolucao de Venda).");
        return r;
    }
    TResumoCancelamento resumo;
    resumo.venda = v;
    resumo.operador = m_dados.idUsuario;
    resumo.motivo = motivo;
    // With EXCLUI_TARNELO "S" an operator who is not a supervisor needs an authorisation, and the
    // one who gave it goes into the summary; a supervisor is entered as their own authoriser.
    if (m_par.Sim(m_par.EXCLUI_TARNELO) && !m_dados.eSupervisor) {
        const TAutorizacao a = autorizar ? autorizar() : TAutorizacao{};
        if (!a.autorizado) return r;
        resumo.supervisor = a.supervisor;
    } else if (m_dados.eSupervisor) {
        resumo.supervisor = m_dados.idUsuario;
    }
    // An issued NFC-e refuses the whole cancellation before anything is touched.
    if (const int nfce = venda::NumeroNFCeEmitida(m_dados, v)) {
        r.mensagem = QStringLiteral("Operação não permitida, Já existe NFC-e gerada para esta venda!\r\nNFC-e número%1")
                         .arg(nfce);
        return r;
    }
    // The amounts are read before the items go and written back with the 'C', so the cancelled row
    // keeps what it was worth.
    QSqlQuery s =
        Executa(m_dados, QStringLiteral("SELECT SUBTOTAL, DESCONTO, TOTAL FROM VENDAS_MASTER WHERE CODIGO = ?"), {v});
    if (!s.next()) return r;
    resumo.subtotal = Currency::fromVariant(s.value(0));
    resumo.desconto = Currency::fromVariant(s.value(1));
    resumo.total = Currency::fromVariant(s.value(2));
    s.finish();
    // The codes are collected and the query closed first, so that rows are not deleted under an
    // open reading.
    QList<int> itens;
    QSqlQuery i =
        Executa(m_dados, QStringLiteral("SELECT CODIGO FROM VENDAS_DETALHE WHERE FKVENDA = ? ORDER BY ITEM"), {v});
    while (i.next()) itens << i.value(0).toInt();
    i.finish();
    resumo.itens = itens.size();

    try {
        TransacaoDados t(m_dados.Conexao());
        m_dados.EstornaFinanceiro(v);
        {
            TGanchoExclusao gancho;
            gancho.antes = [&] {
                if (antes) antes(resumo);
            };
            gancho.depois = depois;
            // Runs `depois` when the block ends, also if `antes` or an ExcluirItem throws, so the
            // pair stays matched. It holds a reference to gancho, which must be declared before
            // it.
            struct Depois
            {
                const TGanchoExclusao& g;
                ~Depois()
                {
                    if (g.depois) g.depois();
                }
            } fim{gancho};
            if (gancho.antes) gancho.antes();
            // The items go with empty hooks: `antes` and `depois` run once for the cancellation,
            // not once per item.
            TGanchoExclusao semGancho;
            for (int item : itens) m_itens.ExcluirItem(item, semGancho);
        }
        const QDateTime agoraCanc = agora();
        Executa(m_dados,
                QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'C', SUBTOTAL = ?, DESCONTO = ?, TOTAL = ?, "
                               "DATA_CANCELAMENTO = ?, HORA_CANCELAMENTO = ?, FK_USUARIO_CANCELAMENTO = ?, "
                               "MOTIVO_CANCELAMENTO = ? WHERE CODIGO = ?"),
                {resumo.subtotal.toVariant(), resumo.desconto.toVariant(), resumo.total.toVariant(), agoraCanc.date(),
                 agoraCanc.time(), m_dados.idUsuario, motivo.left(200), v});
        if (aba == TAbaVenda::Mesas && mesaAtual > 0)
            Executa(m_dados, QStringLiteral("UPDATE MESAS SET SITUACAO = 'L' WHERE CODIGO = ?"), {mesaAtual});
        t.Confirma();
    } catch (const std::exception& e) {
        r.mensagem = QString::fromUtf8(e.what());
        return r;
    }
    // Cleared first, so that the cancelled sale is not current if VendaExiste fails; that call is
    // outside the try, so its exceptions reach the caller.
    vendaAtual = 0;
    VendaExiste();
    r.ok = true;
    return r;
}
