/*
 * Turns the amounts typed for one service order into posted payments, or its balance into
 * instalments. Carregar reads the payment forms and the order's balance, and the screen then hands
 * back one text per form, matched to m_formas by position, so it has to run before the totals or a
 * confirmation. ConfirmarAVista validates the whole list and makes sure a register is open, then
 * takes the rows in turn: card terminal or PIX first where the form needs it, then registrar to
 * post. There is no overall rollback, which is why an early stop inside the rows calls Carregar
 * again to bring the pending balance up to date.
 */
#include "backoffice/os/edicao/RecebimentoOS.h"

#include "backoffice/os/OSController.h"
#include "backoffice/vendas/DevolucaoController.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "pos/tef/TefCheckout.h"

#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("OS");
// Tolerance for comparing sums with the balance. Typed amounts are rounded to cents, so an excess
// of 0.01 counts as change while a residue of 0.004 in a stored balance does not.
constexpr Currency kMeioCentavo = Currency::fromRaw(50); // 0.005

// Null becomes an empty string and outer blanks go, so a stored "S " still compares equal to "S"
// in the flag tests.
QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString moeda(Currency c)
{
    return MoedaBr(c);
}

QString titulo()
{
    return QStringLiteral("Receber");
}

} // namespace

TRecebimentoOS::TRecebimentoOS(TDados& dados, int aOS, TJanelasRecebimentoOS& janelas)
    : m_dados(dados), m_os(aOS), m_janelas(janelas)
{
}

// Also the refresh after a confirmation. It rebuilds m_formas, so references into that vector die
// here. When the order is not found it returns false with the forms already replaced but the
// customer and the amounts still holding their earlier values.
bool TRecebimentoOS::Carregar()
{
    m_formas.clear();
    // A null or blank ATIVO counts as active. The ORDER BY fixes the positions by which the typed
    // amounts are matched to forms.
    QSqlQuery f = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, TIPO, USA_CREDITO_CLIENTE, USA_TEF, USA_SUPERTEF, "
                                                 "TIPO_FINANCIAMENTOTEF, PARCELAS FROM FORMA_PAGAMENTO WHERE "
                                                 "COALESCE(NULLIF(TRIM(ATIVO), ''), 'S') = 'S' ORDER BY DESCRICAO"));
    while (f.next()) {
        TFormaRecebimentoOS x;
        x.codigo = f.value(0).toInt();
        x.descricao = txt(f.value(1));
        x.tipo = txt(f.value(2)).toUpper();
        x.usaCred = txt(f.value(3)).toUpper() == QLatin1String("S");
        x.usaTef = txt(f.value(4)).toUpper() == QLatin1String("S");
        x.usaSTef = txt(f.value(5)).toUpper() == QLatin1String("S");
        x.tefFin = f.value(6).isNull() ? 0 : f.value(6).toInt();
        // Null, zero and negative counts become 1, so the instalment list offered at the terminal
        // has at least one entry.
        x.tefParc = f.value(7).isNull() || f.value(7).toInt() < 1 ? 1 : f.value(7).toInt();
        m_formas.push_back(x);
    }
    f.finish();
    QSqlQuery o = m_dados.Executa(QStringLiteral("SELECT TOTAL_GERAL, FK_CLIENTE FROM OS_MASTER WHERE CODIGO = ?"), {m_os});
    if (!o.next()) return false;
    m_total = Currency::fromVariant(o.value(0));
    // 0 stands for an order without a customer; the credit check, the terminal and PIX steps test
    // for it.
    m_cliente = o.value(1).isNull() ? 0 : o.value(1).toInt();
    o.finish();
    // The three balances come from TOSController instead of being worked out from m_total here, so
    // the screen follows the same rules as the posting.
    m_recebido = TOSController::TotalRecebidoOS(m_dados, m_os);
    m_parcelado = TOSController::TotalParceladoOS(m_dados, m_os);
    m_pend = TOSController::SaldoPendenteOS(m_dados, m_os);
    return true;
}

QString TRecebimentoOS::Titulo() const
{
    return QStringLiteral("Receber da OS %1").arg(m_os);
}

QString TRecebimentoOS::TextoResumo() const
{
    return QStringLiteral("Total: R$ %1   |   Recebido: R$ %2   |   Parcelado: R$ %3")
        .arg(moeda(m_total), moeda(m_recebido), moeda(m_parcelado));
}

QString TRecebimentoOS::TextoPendente() const
{
    return QStringLiteral("Pendente: R$ %1").arg(moeda(m_pend));
}

// Blank text is a valid zero, while nullopt is kept for text that cannot be used, so callers can
// tell an empty row from a typing error.
std::optional<Currency> TRecebimentoOS::LerValor(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return Currency();
    // With both signs present the dots are thousands separators and are dropped: "1.234,56"
    // becomes "1234,56". A dot without a comma is read as the decimal sign, so "12.5" is 12.50 and
    // "1.234" is 1.23 after rounding.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        t.remove(QLatin1Char('.'));
    else
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    // Catches repeated separators: "1.2.3" has become "1,2,3" by now and is refused. The comma
    // that remains is turned into the dot that the parser is given.
    if (t.count(QLatin1Char(',')) > 1) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = Currency::parse(t);
    if (!v || *v < Currency()) return std::nullopt;
    return v->roundCents();
}

QString TRecebimentoOS::ValorMostrado(const QString& texto)
{
    const auto v = LerValor(texto);
    // Unreadable text is given back untouched, so the user can still see and correct it. Otherwise
    // "12.5" comes back as "12,50", and zero clears the cell.
    if (!v) return texto;
    return *v > Currency() ? moeda(*v) : QString();
}

// Feeds both the live display and ConfirmarAVista. An unreadable amount counts as zero here so
// that the totals keep working during typing; ConfirmarAVista rejects such text itself before it
// calls this.
TRecebimentoOS::TTotais TRecebimentoOS::Totais(const QStringList& valores) const
{
    TTotais t;
    for (int i = 0; i < m_formas.size() && i < valores.size(); ++i) {
        const Currency v = LerValor(valores[i]).value_or(Currency());
        t.informado += v;
        if (m_formas[i].tipo == QLatin1String("D")) t.dinheiro += v;
    }
    t.textoInformado = QStringLiteral("Informado: R$ ") + moeda(t.informado);
    const Currency excesso = t.informado - m_pend;
    if (excesso > kMeioCentavo) {
        t.textoRestante = QStringLiteral("Restante: R$ 0,00");
        t.troco = excesso;
        // Change can come out of cash alone. With 100.00 pending, 50.00 in cash and 70.00 on a
        // card, the excess of 20.00 is covered; with 10.00 in cash and 110.00 on the card the same
        // excess is not, and the text warns instead.
        t.trocoCoberto = excesso <= t.dinheiro + kMeioCentavo;
        t.textoTroco = t.trocoCoberto ? QStringLiteral("TROCO (dinheiro): R$ ") + moeda(excesso)
                                      : QStringLiteral("Excedente sem DINHEIRO suficiente!");
    } else {
        t.textoRestante = QStringLiteral("Restante: R$ ") + moeda(m_pend - t.informado);
    }
    return t;
}

// More than a test: on success it writes the register and its batch into the shared m_dados. The
// register is the current user's open one, the lowest CODIGO if there are several. When none is
// open those fields keep their old values.
bool TRecebimentoOS::caixaAberto()
{
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT FIRST 1 CODIGO, LOTE FROM CONTAS WHERE ID_USUARIO = ? AND SITUACAO = 'A' ORDER BY CODIGO"),
        {m_dados.idUsuario});
    if (!q.next()) return false;
    m_dados.idCaixa = q.value(0).toInt();
    m_dados.Lote = q.value(1).toInt();
    m_dados.vidLote = m_dados.Lote;
    return true;
}

bool TRecebimentoOS::garantirCaixa()
{
    if (caixaAberto()) return true;
    if (!TDialogo::Confirmar(QStringLiteral("Caixa fechado"),
                             QString::fromUtf8("O caixa do operador está FECHADO.\r\nPara receber à vista o valor precisa entrar na "
                                               "gaveta do caixa aberto (fechamento de caixa).\r\n\r\nSIM = abrir o caixa agora "
                                               "(mesma tela da venda/Tarnelo)\r\nNÃO = voltar sem receber")))
        return false;
    // The screen name has to be in m_dados before the opening form is shown. Afterwards the
    // database is asked again instead of relying on AbrirCaixa's result, because the form may have
    // been shown and closed without opening anything; the second query also loads the new register
    // into m_dados.
    m_dados.tela = QStringLiteral("OS");
    m_janelas.AbrirCaixa();
    if (caixaAberto()) return true;
    TDialogo::Avisar(QStringLiteral("Caixa fechado"), QString::fromUtf8("O caixa continua fechado. O recebimento não foi feito."));
    return false;
}

// Charges one row on the cloud terminal and returns the note to post with it. Nothing is written
// to the order here: registrar does that afterwards, using oId to recognise a payment that has
// already been charged. Each nullopt has either shown its message or follows a choice the user
// cancelled.
std::optional<QString> TRecebimentoOS::pagarNoTerminal(const TFormaRecebimentoOS& f, Currency valor, qint64& oId)
{
    // A value of 0 or less means no terminal payment to registrar, so the id must not start out
    // looking like a real one.
    oId = -1;
    TPagarNaNuvem* terminal = m_janelas.Terminal();
    if (!terminal) {
        TDialogo::Avisar(QStringLiteral("TEF POS"), QString::fromUtf8("A maquininha (TEF POS) não está disponível neste programa."));
        return std::nullopt;
    }
    const TClienteTEF cliente = terminal->LoadClientTEF();
    if (cliente.NomeEmpresa.trimmed().isEmpty()) {
        TDialogo::Avisar(QStringLiteral("TEF POS"), terminal->MotivoFalhaConfig());
        return std::nullopt;
    }
    // Translates the form's type letter into the terminal's payment type; letters not listed go as
    // 0.
    int tipo = 0;
    if (f.tipo == QLatin1String("E"))
        tipo = 1;
    else if (f.tipo == QLatin1String("C"))
        tipo = 2;
    else if (f.tipo == QLatin1String("I"))
        tipo = 3;
    else if (f.tipo == QLatin1String("O") || f.tipo == QLatin1String("P") || f.tipo == QLatin1String("R"))
        tipo = 4;
    int financiamento = 1;
    int parcelas = 1;
    static const QStringList aVista{QStringLiteral("E"), QStringLiteral("I"), QStringLiteral("O"), QStringLiteral("P"),
                                    QStringLiteral("R")};
    // Types in the aVista list skip the questions and go as one payment at sight. For the others
    // the form's own financing type is used, and the user is asked when it is below 1. List
    // indexes start at 0, hence the + 1.
    if (!aVista.contains(f.tipo)) {
        financiamento = f.tefFin;
        if (financiamento < 1) {
            const auto e = m_janelas.Escolher(QStringLiteral("Selecione o Tipo de Financiamento"),
                                              {QString::fromUtf8(" 1 - À Vista"), QStringLiteral(" 2 - Parcelado Cliente"),
                                               QStringLiteral(" 3 - Parcelado Loja")});
            if (!e) return std::nullopt;
            financiamento = *e + 1;
        }
        const int maximo = qMax(1, f.tefParc);
        // The number of instalments is asked just for types C and A, when the form allows two or
        // more and the financing is not at sight; otherwise it stays 1. With a maximum of 3,
        // picking the last line gives index 2 and so 3 instalments.
        if ((f.tipo == QLatin1String("C") || f.tipo == QLatin1String("A")) && maximo >= 2 && financiamento != 1) {
            QStringList opcoes;
            for (int i = 1; i <= maximo; ++i)
                opcoes << (i == 1 ? QStringLiteral("1 - (1x) Parcela") : QStringLiteral("%1 - (%1x) Parcelas").arg(i));
            const auto e = m_janelas.Escolher(QStringLiteral("Selecione Quantidade de Parcelas"), opcoes);
            if (!e) return std::nullopt;
            parcelas = *e + 1;
        }
    }
    // The terminal numbers the two instalment kinds the other way round from the list above:
    // choice 2 (Parcelado Cliente) is sent as 3 and choice 3 (Parcelado Loja) as 2. Anything else
    // is sent as 1.
    const int codigoFinanciamento = financiamento == 2 ? 3 : (financiamento == 3 ? 2 : 1);
    QString nomeCliente = QStringLiteral("CONSUMIDOR");
    if (m_cliente > 0) {
        const QString razao = txt(m_dados.Valor(QStringLiteral("SELECT RAZAO FROM PESSOA WHERE CODIGO = ?"), {m_cliente}));
        if (!razao.isEmpty()) nomeCliente = razao;
    }
    const int status = terminal->ExecutarTransacao(cliente, nomeCliente, valor, tipo, codigoFinanciamento, parcelas, oId,
                                                   QStringLiteral("OS Cod. [%1]").arg(m_os),
                                                   QStringLiteral("RECEBIMENTO OS ZOROVEZIDA"), 180);
    // Status 4 is the approved outcome. From here on the card has been charged, so a failure to
    // fetch the summary is swallowed and the note keeps just the payment number; letting the
    // exception out would skip the posting of a paid amount.
    if (status == 4) {
        QString nota = QStringLiteral("TEF POS #%1").arg(oId);
        try {
            const QString resumo = m_janelas.ResumoTerminal(oId).trimmed();
            if (!resumo.isEmpty()) nota += QLatin1Char(' ') + resumo;
        } catch (const std::exception&) {
            IgnorarFalha(kModulo, QStringLiteral("resumo do pagamento TEF %1").arg(oId));
        }
        return nota.left(100);
    }
    if (status == 5)
        TDialogo::Avisar(QStringLiteral("TEF POS"), QString::fromUtf8("Pagamento CANCELADO na maquininha. As formas já registradas "
                                                                      "permanecem; ajuste e confirme o restante."));
    else
        TDialogo::Avisar(QStringLiteral("TEF POS"), QString::fromUtf8("Pagamento NÃO aprovado no POS. As formas já registradas "
                                                                      "permanecem; ajuste e confirme o restante."));
    return std::nullopt;
}

// Bank code 5 uses the static PIX window and needs neither the configuration check nor customer
// data. Other codes must pass PixConfigurado first and then get a dynamic charge.
std::optional<QString> TRecebimentoOS::pagarPix(Currency valor)
{
    const int banco = m_dados.Empresa(QStringLiteral("API_PIX_BANCO")).toInt();
    TPixRecebimentoOS r;
    QString nota;
    if (banco == 5) {
        r = m_janelas.PixEstatico(valor, m_os);
        nota = QStringLiteral("PIX ESTATICO");
    } else {
        QString msg;
        if (!m_janelas.PixConfigurado(banco, msg)) {
            TDialogo::Avisar(QStringLiteral("PIX"), msg);
            return std::nullopt;
        }
        QString doc, nome;
        if (m_cliente > 0) {
            QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CNPJ, RAZAO FROM PESSOA WHERE CODIGO = ?"), {m_cliente});
            if (q.next()) {
                QString d;
                for (const QChar c : txt(q.value(0)))
                    if (c.isDigit()) d += c;
                // The payer is sent when the document has the length of a CPF (11 digits) or a
                // CNPJ (14) once punctuation is removed. Otherwise both document and name stay
                // empty and the charge goes out without a payer.
                if (d.size() == 11 || d.size() == 14) {
                    doc = d;
                    nome = txt(q.value(1));
                }
            }
        }
        r = m_janelas.PixDinamico(valor, m_os, banco, QStringLiteral("Referente a OS Num: %1").arg(m_os), doc, nome);
        // The trim matters when the provider returns no reference: the note is then "PIX" without
        // a trailing blank.
        nota = (QStringLiteral("PIX ") + r.referencia).trimmed();
    }
    if (!r.aprovado) {
        TDialogo::Avisar(QStringLiteral("PIX"), QString::fromUtf8("Pagamento PIX não confirmado. As formas já registradas "
                                                                  "permanecem; ajuste e confirme o restante."));
        return std::nullopt;
    }
    return nota.left(100);
}

// One payment posted; a card approved at the terminal whose posting fails is kept in the log and
// in an ALERTA event, and the user decides: post again, or cancel at the terminal.
bool TRecebimentoOS::registrar(const TFormaRecebimentoOS& f, Currency valor, const QString& nota, qint64 idTerminal)
{
    // Lives outside the loop so that repeated attempts log the failure and write the ALERTA event
    // once, and so that a later success can be logged as a recovery.
    bool alertado = false;
    for (;;) {
        QString msg;
        bool ok = false;
        try {
            // The customer goes along just for forms that consume credit; other forms pass 0. A
            // false result and an exception both end up as text in msg, so the handling below is
            // the same for either.
            ok = TOSController::ReceberOS(m_dados, m_os, valor, f.codigo, nota, f.usaCred ? m_cliente : 0, msg);
        } catch (const std::exception& e) {
            msg = QString::fromUtf8(e.what());
        }
        if (ok) {
            m_fez = true;
            if (alertado)
                TLog::Info(kModulo, QStringLiteral("Pagamento TEF registrado depois da falha"),
                           QStringLiteral("OS %1 pagamento #%2 R$ %3").arg(m_os).arg(idTerminal).arg(moeda(valor)));
            return true;
        }
        // Without a terminal payment there is no charge to undo, so the row simply fails with a
        // message. A positive id means the card was approved, and the method must not leave
        // without a posting or a cancellation request.
        if (idTerminal <= 0) {
            TDialogo::Avisar(titulo(), QString::fromUtf8("Falha na forma \"%1\": %2\r\nAs formas já confirmadas permanecem registradas "
                                                         "- ajuste e confirme o restante.")
                                           .arg(f.descricao, msg));
            return false;
        }
        if (!alertado) {
            alertado = true;
            const QString detalhe = QStringLiteral("OS %1 pagamento #%2 R$ %3 forma %4: %5")
                                        .arg(m_os)
                                        .arg(idTerminal)
                                        .arg(moeda(valor), f.descricao, msg);
            TLog::Erro(kModulo, QStringLiteral("Cartao APROVADO no POS e NAO registrado na OS"), detalhe);
            try {
                // The event gets its own transaction, apart from the posting that failed. If it
                // cannot be written either, the failure is noted and the question below is still
                // asked; the log entry was made beforehand.
                TransacaoDados t(m_dados.Conexao());
                TOSController::GravarEvento(m_dados, m_os, QStringLiteral("ALERTA"),
                                            QStringLiteral("Cartao APROVADO no POS (pagamento #%1, R$ %2) e NAO registrado: %3")
                                                .arg(idTerminal)
                                                .arg(moeda(valor), msg));
                t.Confirma();
            } catch (const std::exception&) {
                IgnorarFalha(kModulo, QStringLiteral("evento de alerta da OS %1").arg(m_os));
            }
        }
        const int r = TDialogo::Perguntar(
            QStringLiteral("TEF POS"),
            QString::fromUtf8("O cartão foi APROVADO na maquininha (pagamento #%1, R$ %2), mas o registro na OS falhou:\r\n%3\r\n\r\n"
                              "Tentar registrar de novo, ou cancelar a transação no cartão?")
                .arg(idTerminal)
                .arg(moeda(valor), msg),
            {QStringLiteral("Tentar de novo"), QStringLiteral("Cancelar no cartão")}, {}, {}, 0);
        // Index 0 is "Tentar de novo" and posts again with the same payment id, without charging
        // the card a second time. Any other result asks the terminal to cancel, and the row then
        // counts as failed whether or not that worked.
        if (r == 0) continue;
        QString motivo;
        if (m_janelas.CancelarNoTerminal(idTerminal, motivo)) {
            TLog::Info(kModulo, QStringLiteral("Pagamento TEF cancelado depois da falha"),
                       QStringLiteral("OS %1 pagamento #%2").arg(m_os).arg(idTerminal));
            TDialogo::Informar(QStringLiteral("TEF POS"), QStringLiteral("Pagamento #%1 cancelado na maquininha.").arg(idTerminal));
        } else {
            TDialogo::Avisar(QStringLiteral("TEF POS"),
                             QString::fromUtf8("Não foi possível cancelar o pagamento #%1 pelo sistema: %2\r\nCancele-o na "
                                               "maquininha ou no portal da adquirente; ele ficou registrado no log e na linha do "
                                               "tempo da OS.")
                                 .arg(idTerminal)
                                 .arg(motivo));
        }
        return false;
    }
}

// Two results come out of this: the return value says whether the order is settled, m_completa
// whether the rows all went through. Paying 40.00 of 100.00 without trouble returns false with
// m_completa true.
bool TRecebimentoOS::ConfirmarAVista(const QStringList& valores)
{
    m_completa = false;
    QVector<Currency> v;
    // The amounts are all parsed before anything is charged, so a typing error in the last row
    // cannot stop a receipt half done. Rows missing from the list count as blank.
    for (int i = 0; i < m_formas.size(); ++i) {
        const QString t = i < valores.size() ? valores[i] : QString();
        const auto x = LerValor(t);
        if (!x) {
            TDialogo::Avisar(titulo(), QString::fromUtf8("Valor inválido na forma \"%1\": %2").arg(m_formas[i].descricao, t.trimmed()));
            return false;
        }
        v << *x;
    }
    const TTotais t = Totais(valores);
    // Raw 40 is 0.004. Amounts are whole cents, so this refuses a zero total and accepts 0.01.
    if (t.informado <= Currency::fromRaw(40)) {
        TDialogo::Avisar(titulo(), QStringLiteral("Informe o valor em pelo menos uma forma de pagamento."));
        return false;
    }
    const Currency excesso = t.informado - m_pend;
    if (excesso > kMeioCentavo) {
        if (excesso > t.dinheiro + kMeioCentavo) {
            TDialogo::Avisar(titulo(), QString::fromUtf8("O total informado (R$ %1) passa do pendente (R$ %2) e o excedente não está em "
                                                         "DINHEIRO.\r\nSó existe troco de DINHEIRO.")
                                           .arg(moeda(t.informado), moeda(m_pend)));
            return false;
        }
        if (!TDialogo::Confirmar(QStringLiteral("Troco"),
                                 QStringLiteral("Troco em dinheiro: R$ %1.\r\nConfirmar o recebimento?").arg(moeda(excesso))))
            return false;
    }
    Currency credito;
    // Credit is summed over the rows first, because two credit forms draw on the same customer
    // balance and each could fit while the sum does not.
    for (int i = 0; i < m_formas.size(); ++i)
        if (m_formas[i].usaCred) credito += v[i];
    if (credito > Currency()) {
        const int padrao = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CLIENTE_PADRAO FROM VENDAS_PARAMETROS")).toInt();
        // Both an order without a customer and one on the default customer from VENDAS_PARAMETROS
        // are turned away, since credit belongs to an identified person.
        if (m_cliente <= 0 || m_cliente == padrao) {
            TDialogo::Avisar(QString::fromUtf8("Crédito de cliente"),
                             QString::fromUtf8("Crédito de cliente exige a OS com o CLIENTE identificado (não pode ser o consumidor final)."));
            return false;
        }
        const Currency saldo = TDevolucaoController::SaldoCreditoCliente(m_dados, m_cliente);
        if (credito > saldo + kMeioCentavo) {
            TDialogo::Avisar(QString::fromUtf8("Crédito de cliente"),
                             QStringLiteral("Saldo de crédito insuficiente.\r\nSaldo do cliente: R$ %1\r\nInformado em crédito: R$ %2")
                                 .arg(moeda(saldo), moeda(credito)));
            return false;
        }
    }
    // Comes after the checks, so the user is not sent to open a register for amounts that would be
    // refused, and before the loop, so no card or PIX is charged while the register is closed.
    if (!garantirCaixa()) return false;

    // Change is taken off the cash rows so that what is posted matches the balance. With 100.00
    // pending, cash rows of 15.00 and 50.00 and a card of 55.00, the change is 20.00: the first
    // row is used up and skipped, leaving 5.00, the second is posted as 45.00, and 45.00 + 55.00
    // gives 100.00.
    Currency troco = excesso > Currency() ? excesso : Currency();
    for (int i = 0; i < m_formas.size(); ++i) {
        Currency valor = v[i];
        if (valor <= Currency()) continue;
        // This refers into m_formas, which Carregar clears. Each failing branch below therefore
        // returns right after reloading; f must not be used past that call.
        const TFormaRecebimentoOS& f = m_formas[i];
        if (f.tipo == QLatin1String("D") && troco > Currency()) {
            if (troco >= valor) {
                troco -= valor;
                continue;
            }
            valor -= troco;
            troco = Currency();
        }
        QString nota;
        qint64 id = -1;
        if (f.usaSTef && m_dados.Empresa(QStringLiteral("SUPER_TEF_ATIVO")).toInt() == 1) {
            const auto n = pagarNoTerminal(f, valor, id);
            if (!n) {
                Carregar();
                return false;
            }
            nota = *n;
        } else if (f.usaTef) {
            TDialogo::Avisar(QStringLiteral("TEF"), QString::fromUtf8("Esta forma está marcada para TEF de PINPAD, que ainda não foi "
                                                                      "liberado no recebimento da OS (será habilitado após validação "
                                                                      "com o equipamento).\r\nUse uma forma POS (SuperTEF) ou registre "
                                                                      "por outra forma."));
            Carregar();
            return false;
        } else if (f.tipo == QLatin1String("I")) {
            const auto n = pagarPix(valor);
            if (!n) {
                Carregar();
                return false;
            }
            nota = *n;
        }
        if (!registrar(f, valor, nota, id)) {
            Carregar();
            return false;
        }
    }
    m_completa = true;
    // Reloads before the return so that the comparison uses the balance left after the new
    // postings; a remainder of up to 0.004 counts as settled.
    Carregar();
    TDialogo::Informar(titulo(), QStringLiteral("Recebimento registrado no caixa."));
    return m_pend <= Currency::fromRaw(40);
}

bool TRecebimentoOS::ConfirmarAPrazo(const QString& parcelas, const QDate& primeiroVencimento, const QString& intervalo)
{
    bool ok = false;
    int n = parcelas.trimmed().toInt(&ok);
    // Blank, unreadable or below 1 becomes a single instalment, and an interval that is not a
    // number becomes 30 days, so leaving both fields empty gives one instalment on the first due
    // date's terms.
    if (!ok || n < 1) n = 1;
    int dias = intervalo.trimmed().toInt(&ok);
    if (!ok) dias = 30;
    QString msg;
    // No open register is required on this path, since it creates receivables and takes no money.
    // The balances held here are not reloaded after success; a caller that goes on using the
    // object needs Carregar first.
    if (!TOSController::GerarParcelasOS(m_dados, m_os, n, primeiroVencimento, dias, msg)) {
        TDialogo::Avisar(titulo(), msg);
        return false;
    }
    m_fez = true;
    TDialogo::Informar(titulo(), QStringLiteral("Parcela(s) gerada(s) no contas a receber."));
    return true;
}
