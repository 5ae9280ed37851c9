// The checks over what the file takes from registrations and settings: the run's accountant,
// the staged products' units and bar codes, the staged participants' city codes, the company's
// SPED settings and the Simples notice.
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"

#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "common/base/FiscException.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A text column trimmed (CHAR columns come padded); a missing value is empty.
QString Txt(const QSqlQuery& q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString Aspas(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Products of the run: PRODUTO rows named by the run's SPED_PRODUTOS.
const QString kProdutosDaGeracao = QStringLiteral(
    "FROM PRODUTO P WHERE EXISTS (SELECT 1 FROM SPED_PRODUTOS S WHERE S.FK_SPED = :SPED AND S.FK_PRODUTO = P.CODIGO) ");

} // namespace

// The accountant is reached through the run's own SPED row, so a run whose FK_CONTADOR is empty or
// matches no CONTADOR yields no row and no finding here. A missing CPF and one of the wrong length
// are separate findings, both critical.
void TSpedPreValidator::ChecarContador()
{
    QSqlQuery q = Consulta(
        QStringLiteral("SELECT C.CODIGO, C.NOME, C.CPF FROM SPED S JOIN CONTADOR C ON C.CODIGO = S.FK_CONTADOR "
                       "WHERE S.CODIGO = :SPED"));
    while (q.next()) {
        const int codigo = q.value(0).toInt();
        const QString nome = Txt(q, 1);
        QString cpf = Txt(q, 2);
        // remove() edits the string in place, so the chain strips the usual punctuation:
        // "123.456.789-0" becomes "1234567890", reported as 10 against the expected 11. Other
        // characters stay and count towards the size.
        cpf.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        // Tested before the length, since an empty CPF has size 0 and would otherwise get the
        // wrong-length text.
        if (cpf.isEmpty()) {
            Adicionar(
                TInconsistenciaSeveridade::isCritica, QStringLiteral("CADASTRO"),
                QStringLiteral("Contador ") + Aspas(nome) + QStringLiteral(" sem CPF cadastrado"),
                QStringLiteral("O registro 0100 do SPED exige o CPF do contabilista responsavel (pessoa fisica que "
                               "assina). Sem ele, o PVA REJEITA o SPED. Para corrigir: CADASTROS > CONTADOR, abrir ") +
                    Aspas(nome) + QStringLiteral(" e preencher o campo CPF (11 digitos)."),
                QStringLiteral("  Contador #%1 ").arg(codigo) + Aspas(nome) + QStringLiteral(" - CPF nao cadastrado"),
                1);
        } else if (cpf.size() != 11) {
            Adicionar(
                TInconsistenciaSeveridade::isCritica, QStringLiteral("CADASTRO"),
                QStringLiteral("Contador ") + Aspas(nome) + QStringLiteral(" com CPF invalido"),
                QStringLiteral("O CPF deve ter exatamente 11 digitos. Para corrigir: CADASTROS > CONTADOR, abrir ") +
                    Aspas(nome) + QStringLiteral(" e ajustar."),
                QStringLiteral("  Contador #%1 ").arg(codigo) + Aspas(nome) + QStringLiteral(" - CPF ") + Aspas(cpf) +
                    QStringLiteral(" tem %1 digitos (esperado 11)").arg(cpf.size()),
                1);
        }
    }
}

// Gathers the run's products whose unit has no UNIDADE row into one finding, with a detail line
// per unit. Blank and NULL units are left out by the SQL, as TRIM(NULL) <> '' is not true. ORDER
// BY P.UNIDADE matters: the loop compares a row with the last group alone, so equal units must
// arrive together or one unit would be split over several lines.
void TSpedPreValidator::ChecarUnidades()
{
    QSqlQuery q = Consulta(
        QStringLiteral("SELECT P.CODIGO, P.DESCRICAO, P.UNIDADE ") + kProdutosDaGeracao +
        QStringLiteral("AND TRIM(P.UNIDADE) <> '' AND NOT EXISTS (SELECT 1 FROM UNIDADE U WHERE U.CODIGO = P.UNIDADE) "
                       "ORDER BY P.UNIDADE, P.CODIGO"));
    struct Grupo
    {
        QString unidade;
        int produtos = 0;
        QStringList exemplos;
        bool mais = false;
    };
    QVector<Grupo> grupos;
    int total = 0;
    while (q.next()) {
        const QString unidade = Txt(q, 2);
        if (grupos.isEmpty() || grupos.last().unidade != unidade) grupos.append(Grupo{unidade});
        Grupo& g = grupos.last();
        ++g.produtos;
        // With 5 products in "UNI", the first three become examples and the other two set `mais`,
        // so the line counts 5 produto(s), names three and closes with ", ...".
        if (g.exemplos.size() < 3)
            g.exemplos << q.value(0).toString() + QLatin1Char(' ') + Txt(q, 1);
        else
            g.mais = true;
        ++total;
    }
    if (total == 0) return;
    QString detalhes;
    for (const Grupo& g : grupos)
        detalhes +=
            QStringLiteral("  Unidade ") + Aspas(g.unidade) +
            QStringLiteral(": %1 produto(s) - ex.: %2").arg(g.produtos).arg(g.exemplos.join(QStringLiteral(", "))) +
            (g.mais ? QStringLiteral(", ...") : QString()) + QStringLiteral("\r\n");
    Adicionar(TInconsistenciaSeveridade::isInfo, QStringLiteral("PRODUTO"),
              QStringLiteral("%1 produtos usam unidade fora do cadastro padrao").arg(total),
              QStringLiteral(
                  "Estes produtos tem unidade livre (digitada direto, ex.: \"UNI\") que nao existe na tabela UNIDADE. "
                  "O sistema gera o registro 0190 dinamicamente, entao o SPED valida normalmente. Padronizar e "
                  "opcional, ajuda em outras integracoes (NFe, EFD-Reinf, etc)."),
              detalhes, total);
}

// Fills a TListagem for Listar: the SQL pieces, the function that turns a row into a detail line,
// and the texts. The indexes read in Linha follow the order of Colunas, so a column added or moved
// there must be matched in the lambda.
void TSpedPreValidator::ChecarCodigoBarras()
{
    TListagem l;
    l.Severidade = TInconsistenciaSeveridade::isInfo;
    l.Categoria = QStringLiteral("PRODUTO");
    l.Colunas = QStringLiteral("P.CODIGO, P.DESCRICAO, P.CODBARRA");
    // kProdutosDaGeracao already carries the WHERE, so a further condition begins with AND. The
    // comparison ignores case and outer spaces (" sem gtin " matches) but takes whole values: a
    // code that merely contains one of the literals is not listed, nor is an empty or NULL one.
    l.De =
        kProdutosDaGeracao + QStringLiteral("AND UPPER(TRIM(P.CODBARRA)) IN ('SEM GTIN', 'SEMGTIN', 'SEM', 'S/GTIN')");
    l.Ordem = QStringLiteral("ORDER BY P.CODIGO");
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  Produto %1 - ").arg(Txt(q, 0)) + Aspas(Txt(q, 1)) + QStringLiteral(" (codbarra: ") +
               Aspas(Txt(q, 2)) + QStringLiteral(")");
    };
    l.Substantivo = QStringLiteral("produto(s)");
    l.Titulo = QStringLiteral("%1 produto(s) com codigo de barras invalido (\"SEM GTIN\")");
    l.Descricao = QStringLiteral(
        "O leiaute SPED rejeita literais como \"SEM GTIN\" no campo de codigo de barras - o campo deve ficar VAZIO quando o "
        "produto nao tem codigo. O sistema converte para vazio na geracao automaticamente, mas vale padronizar o cadastro: "
        "CADASTROS > PRODUTOS, abrir cada um e apagar o conteudo do campo \"Codigo de Barras\".");
    Listar(l);
}

// Lists the run's staged participants whose city code is not exactly 7 characters long or does not
// begin with one of the listed two-digit prefixes. "3550308" passes (7 characters, prefix 35),
// "355030" fails on length and "9950308" on the prefix.
void TSpedPreValidator::ChecarCodMunParticipantes()
{
    // One expression serves the printed column and both tests, so the value shown is the one
    // judged. The cast suits a numeric or a text column. COALESCE turns NULL into '', whose length
    // 0 gets it listed; without it both tests would be unknown and the participant would drop out.
    const QString mun = QStringLiteral("COALESCE(TRIM(CAST(P.COD_MUN AS VARCHAR(20))), '')");
    TListagem l;
    l.Severidade = TInconsistenciaSeveridade::isCritica;
    l.Categoria = QStringLiteral("CADASTRO");
    l.Colunas = QStringLiteral("P.COD_PART, P.NOME, ") + mun;
    l.De =
        QStringLiteral(
            "FROM SPED_PARTICIPANTES P WHERE P.FK_SPED = :SPED AND (CHAR_LENGTH(%1) <> 7 OR SUBSTRING(%1 FROM 1 FOR 2) "
            "NOT IN ('11', '12', '13', '14', '15', '16', '17', '21', '22', '23', '24', '25', '26', '27', '28', "
            "'29', '31', '32', '33', '35', '41', '42', '43', '50', '51', '52', '53'))")
            .arg(mun);
    l.Ordem = QStringLiteral("ORDER BY P.COD_PART");
    l.Linha = [](const QSqlQuery& q) {
        return QStringLiteral("  Participante %1 ").arg(Txt(q, 0)) + Aspas(Txt(q, 1)) + QStringLiteral(" - COD_MUN ") +
               Aspas(Txt(q, 2));
    };
    l.Substantivo = QStringLiteral("participante(s)");
    l.Titulo = QStringLiteral("%1 participante(s) com COD_MUN invalido");
    l.Descricao = QStringLiteral(
        "O codigo IBGE do municipio (COD_MUN) deve ter 7 digitos com prefixo de UF valido (11-53). Codigos como \"5328115\" tem "
        "prefixo \"53\" mas nao existem na tabela IBGE - PVA REJEITA. Para corrigir: CADASTROS > FORNECEDORES/CLIENTES, abrir "
        "cada participante listado e ajustar a cidade. Se a cidade no cadastro estiver correta, o COD_MUN e atualizado "
        "automaticamente ao salvar.");
    Listar(l);
}

namespace {

// The column's trimmed text; `existe` tells whether the row has the column at all.
QString Coluna(const QSqlRecord& r, const char* nome, bool* existe = nullptr)
{
    // indexOf gives -1 for an absent column. The empty text alone cannot tell that from a NULL or
    // blank value, hence the flag.
    const int i = r.indexOf(QLatin1String(nome));
    if (existe) *existe = i >= 0;
    return i < 0 ? QString() : r.value(i).toString().trimmed();
}

} // namespace

// Gathers the empty settings and the card-sales notice as lines of a single finding; a company
// with no SPED_CONFIG row gets a finding of its own and the rest is skipped. SELECT * with lookup
// by name lets the check run on a table that lacks some of these columns, where naming them in the
// SQL would fail the query.
void TSpedPreValidator::ChecarSpedConfig()
{
    QSqlQuery q = Consulta(QStringLiteral("SELECT * FROM SPED_CONFIG WHERE FK_EMPRESA = :EMP"));
    if (!q.next()) {
        Adicionar(TInconsistenciaSeveridade::isCritica, QStringLiteral("CONFIGURACAO"),
                  QStringLiteral("Aba SPED do Configuracoes NAO cadastrada para esta empresa"),
                  QStringLiteral(
                      "Sem o cadastro da aba SPED, o sistema usa defaults que podem nao corresponder a realidade da "
                      "empresa (regime, perfil, incidencia tributaria etc.). Para corrigir: ir em CADASTROS > "
                      "CONFIGURACOES > aba SPED, preencher os campos e gravar."),
                  QStringLiteral("  Empresa #%1 sem registro em SPED_CONFIG").arg(FEmpresa), 1);
        return;
    }
    const QSqlRecord r = q.record();

    // The Simples is told by the company's CRT (1 or 2; the settings screen offers no "S"), the
    // row's regime only deciding for a company without CRT.
    int crt = 0;
    {
        QSqlQuery e = Consulta(QStringLiteral("SELECT CRT FROM EMPRESA WHERE CODIGO = :EMP"));
        if (e.next()) crt = e.value(0).toInt();
    }
    bool temRegime = false;
    Coluna(r, "COD_REGIME_TRIBUTARIO", &temRegime);
    // Also false when the regime column is absent; the fields marked porRegime are then skipped.
    const bool dependeRegime = temRegime && !TSpedConfig::DispensaContribuicoes(r, crt);

    struct Campo
    {
        const char* coluna;
        const char* rotulo;
        // Text for the detail line. It does not set the severity, which is isCritica for the whole
        // finding even when its lines are all AVISO.
        const char* nivel;
        bool porRegime;
    } campos[] = {
        {"IND_PERFIL", "Perfil de escrituracao (A/B/C)", "CRITICO", false},
        {"IND_ATIV", "Atividade da empresa", "CRITICO", false},
        {"COD_REGIME_TRIBUTARIO", "Regime Tributario", "CRITICO", false},
        {"COD_INC_TRIB", "Incidencia Tributaria PIS/COFINS", "CRITICO", true},
        {"COD_TIPO_CONT", "Tipo de Contribuicao", "AVISO", true},
        {"IND_REG_CUM", "Regime Cumulativo (caixa/competencia)", "AVISO", true},
        {"COD_REC_DEB_ICMS", "Codigo de Receita ICMS (saldo devedor)", "AVISO", false},
    };
    QStringList linhas;
    for (const Campo& c : campos) {
        if (c.porRegime && !dependeRegime) continue;
        bool existe = false;
        const QString valor = Coluna(r, c.coluna, &existe);
        // A column the table lacks raises no alert; one that exists and is blank after trimming
        // does.
        if (existe && valor.isEmpty())
            linhas << QStringLiteral("  %1: %2 (campo ").arg(QLatin1String(c.nivel), QLatin1String(c.rotulo)) +
                          Aspas(QLatin1String(c.coluna)) + QStringLiteral(" vazio)");
    }
    // An absent or empty IND_CART is not "S", so SPED_1601 is counted only for a company that
    // declares card sales.
    if (Coluna(r, "IND_CART") == QLatin1String("S")) {
        QSqlQuery c = Consulta(QStringLiteral("SELECT COUNT(*) FROM SPED_1601 WHERE FK_SPED = :SPED"));
        if (c.next() && c.value(0).toInt() == 0)
            linhas << QStringLiteral(
                "  AVISO: IND_CART='S' mas nao ha dados de cartao no periodo. Sistema vai gerar IND_CART='N' "
                "automaticamente. Padronize desmarcando o checkbox \"Realizou vendas com Cartao\".");
    }
    if (linhas.isEmpty()) return;
    QString detalhes;
    for (const QString& l : linhas) detalhes += l + QStringLiteral("\r\n");
    Adicionar(TInconsistenciaSeveridade::isCritica, QStringLiteral("CONFIGURACAO"),
              QStringLiteral("%1 alerta(s) na aba SPED do Configuracoes").arg(linhas.size()),
              QStringLiteral(
                  "A aba SPED em CADASTROS > CONFIGURACOES tem campos vazios ou inconsistentes. Campos CRITICO devem "
                  "ser preenchidos antes da geracao - sem eles o sistema usa defaults que o PVA pode rejeitar. Campos "
                  "AVISO sao recomendados mas tem default razoavel."),
              detalhes, int(linhas.size()));
}

// Applies to CRT 1 and 2 alone, so a missing company, an absent column or unreadable text (toInt
// gives 0) ends it without a finding. The whole EMPRESA row is read because the name of the
// revenue column depends on the year and is looked up in the record.
void TSpedPreValidator::ChecarObrigatoriedadeSimples()
{
    QSqlQuery q = Consulta(QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = :EMP"));
    if (!q.next()) return;
    const QSqlRecord r = q.record();
    bool temCrt = false;
    const QString crtTexto = Coluna(r, "CRT", &temCrt);
    const int crt = temCrt ? crtTexto.toInt() : 0;
    if (crt != 1 && crt != 2) return;
    const QString uf = Coluna(r, "UF");

    // The year before the run's start; a missing row or a failed read gives no revenue.
    int ano = 0;
    // A failed read costs only the revenue: ano goes back to 0, the column lookup is skipped and
    // the notice is still decided with the UF.
    try {
        QSqlQuery s = Consulta(QStringLiteral("SELECT DATA_INI FROM SPED WHERE CODIGO = :SPED"));
        if (s.next() && s.value(0).toDate().isValid()) ano = s.value(0).toDate().year() - 1;
    } catch (const EFiscException&) {
        ano = 0;
    }
    Currency receita;
    if (ano > 0) {
        // A run starting in 2024 gives ano 2023 and reads RECEITA_BRUTA_2023. With no column for
        // that year indexOf gives -1 and receita keeps its initial value.
        const int i = r.indexOf(QStringLiteral("RECEITA_BRUTA_%1").arg(ano, 4, 10, QLatin1Char('0')));
        if (i >= 0) receita = Currency::fromVariant(r.value(i));
    }
    const QString texto = TSpedConfig::AvisoObrigatoriedadeFiscalSimples(uf, receita);
    if (texto.isEmpty()) return;
    Adicionar(TInconsistenciaSeveridade::isInfo, QStringLiteral("REGIME"),
              QStringLiteral("Simples Nacional: confira se sua UF exige a EFD ICMS/IPI (SPED Fiscal)"), texto,
              QStringLiteral("Empresa #%1 - UF %2 - CRT %3").arg(FEmpresa).arg(uf).arg(crt), 1);
}
