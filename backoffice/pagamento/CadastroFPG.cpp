/*
 * Maintains the payment forms in FORMA_PAGAMENTO: searching them, editing one, and the fixed rules
 * that hang on the type letter. Editing goes through the single data set m_linha: Novo or Alterar
 * opens it, Gravar checks, posts and commits, and Sair drops an edit still open. Searches and
 * lists run queries of their own, apart from that record. The letter rules depend only on their
 * argument, which they trim and put in upper case first.
 */
#include "backoffice/pagamento/CadastroFPG.h"

#include "common/dados/Dados.h"

#include <QSqlQuery>

TCadastroFPG::TCadastroFPG(TDados& dados)
    : m_dados(dados), m_linha(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qryFPG")))
{}

const std::vector<std::pair<QString, QString>>& TCadastroFPG::Letras()
{
    // Built once, at the first call, so the returned reference stays valid while the program runs.
    // Each pair is the letter and its caption.
    static const std::vector<std::pair<QString, QString>> l{
        {"D", "DINHEIRO"},
        {"Q", "CHEQUE"},
        {"F", QStringLiteral("CRÉDITO LOJA")},
        {"X", QStringLiteral("DEPÓSITO")},
        {"C", QStringLiteral("CARTÃO DE CRÉDITO")},
        {"E", QStringLiteral("CARTÃO DE DÉBITO")},
        {"B", QStringLiteral("BOLETO BANCÁRIO")},
        {"R", QStringLiteral("VALE REFEIÇÃO  -  VOUCHER")},
        {"O", "VALE COMBUSTIVEL  -  VOUCHER"},
        {"P", "VALE PRESENTE  -  VOUCHER"},
        {"V", QStringLiteral("CONVÊNIO")},
        {"T", "OUTROS"},
        {"A", QStringLiteral("CARTÃO TEF")},
        {"I", QStringLiteral("PAGAMENTO INSTANTÂNEO")},
    };
    return l;
}

bool TCadastroFPG::LetraDeCartao(const QString& letra)
{
    // The whole text is compared with each entry: " c " counts as a card, while "CE" or an empty
    // text does not.
    return QStringList{"C", "E", "R", "O", "P", "A", "I"}.contains(letra.trimmed().toUpper());
}

// Uses the same codes Gravar accepts: 1 for USA_TEF, 2 for USA_SUPERTEF, 0 for neither. USA_TEF is
// tested first and wins if both hold S; a null field reads as empty text and counts as no.
int TCadastroFPG::ProvedorDaLinha(const QVariant& usaTef, const QVariant& usaSuperTef)
{
    if (usaTef.toString().trimmed().toUpper() == QLatin1String("S")) return 1;
    if (usaSuperTef.toString().trimmed().toUpper() == QLatin1String("S")) return 2;
    return 0;
}

QStringList TCadastroFPG::Financiamentos()
{
    return {
        QStringLiteral("Não Definido (Perguntar)"),  QStringLiteral("A VISTA"),    QStringLiteral("Parcelado Emissor"),
        QStringLiteral("Parcelado Estabelecimento"), QStringLiteral("Pré Datado"), QStringLiteral("Crédito Emissor")};
}

int TCadastroFPG::FinanciamentosOferecidos(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    if (l == QLatin1String("C")) return 4;
    if (l == QLatin1String("E")) return 2;
    if (l == QLatin1String("I")) return 0;
    return LetraDeCartao(l) ? 1 : 0;
}

bool TCadastroFPG::ParcelasEditaveis(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    // The answer is false only for E, R, O and P. An empty letter is not a card letter, so it
    // gives true.
    return l == QLatin1String("C") || l == QLatin1String("A") || l == QLatin1String("I") || !LetraDeCartao(l);
}

void TCadastroFPG::AplicarPermissoes()
{
    // PermissaoBotao receives only the button's name, so the menu and form are given to m_dados
    // beforehand. Any answer other than S leaves the permission off.
    m_dados.aMenu = QStringLiteral("MnFormadePagamento");
    m_dados.Habilitacoes(QStringLiteral("MnFormadePagamento"), QStringLiteral("frmFPG"));
    podeIncluir = m_dados.PermissaoBotao(QStringLiteral("INCLUIR")) == QLatin1String("S");
    podeAlterar = m_dados.PermissaoBotao(QStringLiteral("EDITAR")) == QLatin1String("S");
}

std::vector<TLinhaFPG> TCadastroFPG::Pesquisar(const QString& texto, bool porCodigo, bool ascendente) const
{
    QString sql = QStringLiteral("SELECT CODIGO, DESCRICAO, TIPO, GERACR, ATIVO FROM FORMA_PAGAMENTO");
    QVariantList p;
    const QString t = texto.trimmed();
    // An empty search text adds no WHERE and lists the whole table.
    if (!t.isEmpty()) {
        if (porCodigo) {
            bool ok = false;
            const int codigo = t.toInt(&ok);
            // Text that is not a whole number in int range, such as "12a", matches no code: the
            // result is empty and no query runs.
            if (!ok) return {};
            sql += QStringLiteral(" WHERE CODIGO = ?");
            p << codigo;
        } else {
            // The typed text is data: bound, with its wildcard characters taken literally.
            sql += QStringLiteral(" WHERE DESCRICAO LIKE ? ESCAPE '\\'");
            // Gravar stores descriptions in upper case, so the text is raised to match, and the %
            // is added after escaping so that it alone acts as a wildcard. Typing "car" searches
            // for CAR%, descriptions that begin with it.
            p << TDados::EscapaLike(t.toUpper()) + QStringLiteral("%");
        }
    }
    sql += porCodigo ? QStringLiteral(" ORDER BY CODIGO") : QStringLiteral(" ORDER BY DESCRICAO");
    sql += ascendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QSqlQuery q = m_dados.Executa(sql, p);
    std::vector<TLinhaFPG> r;
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                     q.value(3).toString().trimmed(), q.value(4).toString().trimmed()});
    return r;
}

void TCadastroFPG::Novo()
{
    // If the data set refuses the insertion, no number is drawn and no default is set.
    if (!m_linha->Inserir()) return;
    m_linha->Define("CODIGO", m_dados.Numerador(QStringLiteral("FORMA_PAGAMENTO"), QStringLiteral("CODIGO"),
                                                QStringLiteral("N"), {}, {}));
    m_linha->Define("ATIVO", "S");
    for (const char* c : {"GERACR", "GERACH", "ECARTAO", "USAVD", "USACR", "EXIGE_CAPTURA_CART"})
        m_linha->Define(c, "N");
    for (const char* c : {"PARCELAS", "DIAS", "INTERVALO", "TAXA", "ENTRADA"}) m_linha->Define(c, 0);
    // With TIPO at C and GERACR at N, a new record needs only a description to pass the checks in
    // Gravar.
    m_linha->Define("TIPO", "C");
}

bool TCadastroFPG::Alterar(int codigo)
{
    if (!m_linha->Localizar({codigo})) return false;
    m_linha->Editar();
    return true;
}

// Returns the message to show, or an empty text when saved and also when nothing was being edited.
// A failed check returns before anything is changed, so the record stays in edit for correction.
QString TCadastroFPG::Gravar(int provedor, int financiamento)
{
    if (!m_linha->EmEdicao()) return {};
    if (m_linha->Texto("DESCRICAO").trimmed().isEmpty()) return QStringLiteral("Digite o Descrição!");
    // GERACR can hold X besides N, and X requires a destination account. A null account converts
    // to 0 and is refused like any value below 1.
    if (m_linha->Texto("GERACR").trimmed() == QLatin1String("X") && m_linha->Campo("FKCONTADESTINO").toInt() <= 0)
        return QStringLiteral("Informe a Conta de Destino!");
    if (m_linha->Texto("TIPO").trimmed().isEmpty()) return QStringLiteral("Digite o Tipo de Pagamento!");
    m_linha->Define("DESCRICAO", m_linha->Texto("DESCRICAO").trimmed().toUpper());
    // Both flags are cleared before one is set, so moving from provider 1 to 2 cannot leave both
    // at S. Provider 0 leaves both null, which ProvedorDaLinha reads back as 0.
    m_linha->Define("USA_TEF", QVariant());
    m_linha->Define("USA_SUPERTEF", QVariant());
    if (provedor == 1) m_linha->Define("USA_TEF", "S");
    if (provedor == 2) m_linha->Define("USA_SUPERTEF", "S");
    m_linha->Define("TIPO_FINANCIAMENTOTEF", financiamento);
    m_linha->Postar();
    m_dados.Commit();
    return {};
}

void TCadastroFPG::Sair()
{
    if (m_linha->EmEdicao()) m_linha->Cancelar();
}

void TCadastroFPG::AtivoClick(bool ativo)
{
    // A record already in edit is not reopened, so the flag joins the changes under way.
    if (!m_linha->EmEdicao()) m_linha->Editar();
    m_linha->Define("ATIVO", ativo ? "S" : "N");
    m_linha->Postar();
}

std::vector<TContaDestino> TCadastroFPG::ContasDestino() const
{
    std::vector<TContaDestino> r;
    // In SQL a null TIPO does not satisfy <> 'S', so accounts without a type are left out too.
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM CONTAS WHERE TIPO <> 'S' ORDER BY DESCRICAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

std::vector<TOpcaoFPG> TCadastroFPG::Pessoas() const
{
    // Code 0 is put in before the query runs, so the entry for all customers heads the list
    // whatever the alphabetical order.
    std::vector<TOpcaoFPG> r{{0, TodosOsClientes()}};
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, RAZAO FROM PESSOA WHERE ADM = 'S' AND CODIGO >= 0 ORDER BY RAZAO"));
    while (q.next()) r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

bool TCadastroFPG::CamposHabilitados() const
{
    // Only S enables the fields; an empty or null ATIVO counts as inactive.
    return m_linha->Texto("ATIVO").trimmed().toUpper() == QLatin1String("S");
}

TValoresListagemFPG TCadastroFPG::ValoresListagem(int codigo) const
{
    TValoresListagemFPG v;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT ENTRADA, PARCELAS, INTERVALO, TAXA FROM FORMA_PAGAMENTO WHERE CODIGO = ?"), {codigo});
    // An unknown code returns the structure as constructed. The values come from the table, not
    // from m_linha, so changes not yet posted do not appear.
    if (!q.next()) return v;
    v.entrada = Currency::fromVariant(q.value(0));
    v.parcelas = q.value(1).toInt();
    v.intervalo = q.value(2).toInt();
    v.taxa = Currency::fromVariant(q.value(3));
    return v;
}

QByteArray TCadastroFPG::Logomarca() const
{
    const QVariant l =
        m_dados.Valor(QStringLiteral("SELECT LOGOMARCA FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
    // A null logo becomes an empty array, so the caller has one case to test.
    return l.isNull() ? QByteArray() : l.toByteArray();
}
