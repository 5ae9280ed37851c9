/*
 * Keeps the list state (sort column, direction, search text, period), turns it into one bound
 * query on RECIBO, and reads, numbers, saves and prints single receipts. A new receipt goes from
 * Novo, which only proposes a code, to Gravar, which normalises, checks and inserts it, taking
 * another code when that one is already used. An edit starts with Ler and ends in the same Gravar.
 * The sort column steers the titles, the search label, the accepted characters and the WHERE and
 * ORDER BY clauses alike, so a new column touches all of them.
 */
#include "backoffice/finance/recibo/CadastroRecibo.h"

#include "backoffice/finance/caixa/LivroCaixa.h"
#include "backoffice/finance/caixa/ServicoCaixa.h"
#include "backoffice/finance/recibo/ValorExtenso.h"
#include "backoffice/finance/turno/Bobina.h"
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "devices/impressora/PosTags.h"

#include <QSqlQuery>

namespace {
// Indexed by Coluna, so the order must match the enum. These names go into ORDER BY as plain text
// because a column name cannot be a bound parameter; they must stay constants.
const char* const kCampos[] = {"CODIGO", "DATA_EMISSAO", "NOMINAL", "VALOR"};

QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}
} // namespace

QString TRecibo::Extenso() const
{
    // Cut to 200 characters after upper-casing, so a very long amount loses its last words.
    return ValorPorExtenso(valor).toUpper().left(200);
}

TCadastroRecibo::TCadastroRecibo(TDados& dados) : m_dados(dados)
{
    const QDate d = hoje();
    // The period starts on day 1 of the current month: opened on 17/05, it runs from 01/05 to
    // 17/05.
    dataInicio = QDate(d.year(), d.month(), 1).toString(QStringLiteral("dd/MM/yyyy"));
    dataFim = d.toString(QStringLiteral("dd/MM/yyyy"));
}

void TCadastroRecibo::AplicarPermissoes()
{
    direitos = TDireitosTela::Ler(m_dados, QStringLiteral("MnRecibo"), QStringLiteral("frmRecibo"));
}

QStringList TCadastroRecibo::TitulosSimples()
{
    return {QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Nominal"), QStringLiteral("Valor")};
}

void TCadastroRecibo::ClicarTitulo(int coluna)
{
    // Keeps m_coluna inside the enum; kCampos and the title lists are indexed with it unchecked.
    if (coluna < Codigo || coluna > Valor) return;
    // Descending only on a second click of a column that is ascending. From "Código" ascending, a
    // click on "Código" gives descending, another gives ascending again, and a click on "Valor"
    // starts ascending.
    m_ascendente = !(coluna == m_coluna && m_ascendente);
    m_coluna = coluna;
}

QStringList TCadastroRecibo::Titulos() const
{
    QStringList t = TitulosSimples();
    t[m_coluna] = QStringLiteral(">>") + t[m_coluna];
    return t;
}

QString TCadastroRecibo::RotuloPesquisa() const
{
    return QStringLiteral("Localizar <<") + TitulosSimples().at(m_coluna) + QStringLiteral(">>");
}

bool TCadastroRecibo::AceitaCaractere(QChar c) const
{
    switch (m_coluna) {
    case Codigo:
    case Data:
        return c.isDigit();
    case Valor:
        return c.isDigit() || c == QLatin1Char(',');
    default:
        return true;
    }
}

TListaRecibos TCadastroRecibo::Filtrar() const
{
    QString sql = QStringLiteral("SELECT CODIGO, DATA_EMISSAO, NOMINAL, VALOR FROM RECIBO WHERE FKEMPRESA = ?");
    QVariantList p{m_dados.idEmpresa};
    const QString texto = pesquisa.trimmed();
    TListaRecibos r;
    // Each sort column brings its own filter. An empty search adds no condition, so every receipt
    // of the company is listed, while "Data" ignores the search text and uses the period.
    switch (m_coluna) {
    case Codigo:
        if (!texto.isEmpty()) {
            bool ok = false;
            const qlonglong n = texto.toLongLong(&ok);
            // The code is bound as an int, so a number beyond INT_MAX is turned away here instead
            // of being cut to some other code.
            if (!ok || n < 0 || n > INT_MAX) return r;
            sql += QStringLiteral(" AND CODIGO = ?");
            p << int(n);
        }
        break;
    case Data:
        sql += QStringLiteral(" AND DATA_EMISSAO BETWEEN ? AND ?");
        p << TLivroCaixa::LerData(dataInicio) << TLivroCaixa::LerData(dataFim);
        break;
    case Nominal:
        if (!texto.isEmpty()) {
            // With PESQUISA_POR_PARTE at "S" the text may stand anywhere in the name ("%SILVA%");
            // otherwise the name must begin with it ("SILVA%").
            const bool porParte =
                m_dados.Empresa(QStringLiteral("PESQUISA_POR_PARTE")).toString().trimmed() == QLatin1String("S");
            sql += QStringLiteral(" AND NOMINAL LIKE ? ESCAPE '\\'");
            p << (porParte ? QStringLiteral("%") : QString()) + TDados::EscapaLike(texto) + QStringLiteral("%");
        }
        break;
    case Valor:
        if (!texto.isEmpty()) {
            const std::optional<Currency> v = LerMoedaBr(texto);
            if (!v) return r;
            // The amount is a lower bound, not an exact match: a search for 100 lists receipts of
            // 100,00 and more.
            sql += QStringLiteral(" AND VALOR >= ?");
            p << v->toVariant();
        }
        break;
    }
    sql += QStringLiteral(" ORDER BY %1 %2")
               .arg(QLatin1String(kCampos[m_coluna]), m_ascendente ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    // Equal dates, names or amounts are ordered by code, so their rows do not change places
    // between two refreshes.
    if (m_coluna != Codigo) sql += QStringLiteral(", CODIGO");
    QSqlQuery q = m_dados.Executa(sql, p);
    while (q.next()) {
        TLinhaRecibo l{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString().trimmed(),
                       Currency::fromVariant(q.value(3))};
        r.total += l.valor;
        r.linhas.push_back(l);
    }
    return r;
}

TRecibo TCadastroRecibo::Novo() const
{
    TRecibo r;
    // Nothing is reserved in the table here: until Gravar inserts the row, another terminal can
    // propose the same code.
    r.codigo = m_dados.Numerador(QStringLiteral("RECIBO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    r.empresa = m_dados.idEmpresa;
    r.emissao = hoje();
    r.situacao = QStringLiteral("A");
    return r;
}

std::optional<TRecibo> TCadastroRecibo::Ler(int codigo) const
{
    // The company is not part of the key, because codes are numbered across all companies.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, REFERENTE1, "
                                                 "REFERENTE2, SITUACAO, VALOR FROM RECIBO WHERE CODIGO = ?"),
                                  {codigo});
    if (!q.next()) return std::nullopt;
    TRecibo r;
    r.codigo = q.value(0).toInt();
    r.empresa = q.value(1).toInt();
    r.emissao = q.value(2).toDate();
    r.nominal = q.value(3).toString().trimmed();
    r.referente1 = q.value(4).toString().trimmed();
    r.referente2 = q.value(5).toString().trimmed();
    r.situacao = q.value(6).toString().trimmed();
    r.valor = Currency::fromVariant(q.value(7));
    return r;
}

bool TCadastroRecibo::PrecisaSupervisor(const TRecibo& r) const
{
    // Only the question is answered here; Gravar does not repeat it, so a caller must ask before
    // it opens an edit.
    return (r.situacao == QLatin1String("F") || r.situacao == QLatin1String("C")) && !m_dados.eSupervisor;
}

QString TCadastroRecibo::Gravar(TRecibo& r, bool inserindo)
{
    // The receipt is changed in place, even when a check below refuses it, so the caller sees the
    // trimmed, upper-case texts.
    r.nominal = r.nominal.trimmed().toUpper();
    r.referente1 = r.referente1.trimmed().toUpper();
    r.referente2 = r.referente2.trimmed().toUpper();
    if (r.nominal.isEmpty()) return QStringLiteral("Informe o campo Recebido de!");
    if (r.referente1.isEmpty()) return QStringLiteral("Informe o campo Referente a!");
    // Rounded before the check, so an amount such as 0.004 becomes 0.00 and is refused.
    r.valor = r.valor.roundCents();
    if (r.valor <= Currency()) return QStringLiteral("Informe o VALOR!");
    // A missing date is silently replaced by today; a caller that wants to refuse it must check
    // before calling.
    if (!r.emissao.isValid()) r.emissao = hoje();
    // An edited receipt always goes back to "A", including one that was "F" or "C".
    r.situacao = QStringLiteral("A");
    // The order is shared by both statements below: it follows the SET list of the UPDATE and the
    // INSERT columns after CODIGO. An empty second reference is stored as NULL, and longer texts
    // are cut to the lengths given here.
    const QVariantList valores{r.empresa,
                               r.emissao,
                               r.nominal.left(200),
                               r.referente1.left(150),
                               r.referente2.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                      : QVariant(r.referente2.left(150)),
                               r.situacao,
                               r.valor.toVariant()};
    if (!inserindo) {
        TransacaoDados t(m_dados.Conexao());
        QVariantList p = valores;
        // CODIGO comes last because it fills the WHERE placeholder.
        p << r.codigo;
        m_dados.Executa(
            QStringLiteral("UPDATE RECIBO SET FKEMPRESA = ?, DATA_EMISSAO = ?, NOMINAL = ?, REFERENTE1 = ?, "
                           "REFERENTE2 = ?, SITUACAO = ?, VALOR = ? WHERE CODIGO = ?"),
            p);
        t.Confirma();
        return {};
    }
    // Each try has its own transaction. Only a duplicate key is tried again, with a freshly read
    // code; another error, or a third duplicate, goes to the caller.
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoDados t(m_dados.Conexao());
            QVariantList p{r.codigo};
            p << valores;
            m_dados.Executa(QStringLiteral("INSERT INTO RECIBO (CODIGO, FKEMPRESA, DATA_EMISSAO, NOMINAL, REFERENTE1, "
                                           "REFERENTE2, SITUACAO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                            p);
            t.Confirma();
            return {};
        } catch (const ErroBanco& e) {
            if (e.tipo() != TipoErroBanco::ChaveDuplicada || tentativa >= 3) throw;
            // Written into the caller's receipt, which therefore holds the code that was really
            // saved.
            r.codigo = Novo().codigo;
        }
    }
}

QString TCadastroRecibo::TextoBobina(const TRecibo& r, const QDate& dia) const
{
    // Typed and registered texts pass through here so that they print as text and are not taken
    // for printer tags.
    auto esc = [](const QString& s) { return PosTags::EscaparTexto(s); };
    auto empresa = [this](const char* c) { return m_dados.Empresa(QString::fromLatin1(c)).toString().trimmed(); };
    QStringList l = CabecalhoEmpresaBobina(m_dados, QStringLiteral("<N>"), 44);
    // The number is padded to four digits: 7 prints as 0007, while 12345 stays whole.
    l << QStringLiteral("<N><ce>*** RECIBO No. ") + QString::number(r.codigo).rightJustified(4, QLatin1Char('0')) +
             QStringLiteral(" ***</CE></n>")
      << QString() << QStringLiteral("<N><ad>VALOR R$") + MoedaBr(r.valor) + QStringLiteral(" ***</AD></n>")
      << QString() << QStringLiteral("Recebi de ") + esc(r.nominal)
      << QStringLiteral("A quantia de ") + esc(r.Extenso())
      << QStringLiteral("Referente a ") + esc(r.referente1) + esc(r.referente2) << QString()
      << esc(empresa("CIDADE")) + QLatin1Char('-') + esc(empresa("UF")) + QLatin1Char(',') +
             dia.toString(QStringLiteral("dd/MM/yyyy"))
      << QString() << QStringLiteral("Assinatura:") << QString()
      << QStringLiteral("<ce><<Obrigado Pela Preferencia>></CE>") << QStringLiteral("</corte>");
    return l.join(QLatin1Char('\n'));
}

// The slip is dated the day it is printed, not the receipt's issue date.
void TCadastroRecibo::ImprimirBobina(const TRecibo& r)
{
    ::ImprimirBobina(m_dados, QStringLiteral("Recibo.txt"), TextoBobina(r, hoje()));
}

QByteArray TCadastroRecibo::Logo() const
{
    // A logo that cannot be read must not stop the printing: the failure goes to IgnorarFalha and
    // the result is empty, as when there is none.
    try {
        return m_dados.Valor(QStringLiteral("SELECT LOGOMARCA FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa})
            .toByteArray();
    } catch (...) {
        IgnorarFalha(QStringLiteral("Recibo"), QStringLiteral("logomarca da empresa"));
        return {};
    }
}
