/*
 * Turns the products that have a scale code into the text files a Toledo scale loads, and reports
 * which products enter. GerarToledo drives the run: Produtos reads the rows, PLU picks the number,
 * ForaDoLayout refuses values wider than their field, and just the products passing both tests
 * reach RegistroItem and RegistroNutricional. That order matters, because the record builders pad
 * and cut without reporting anything. The contents are built in memory and written after the loop.
 * MontarDiagnostico takes another path and restates the rules in SQL, so a changed limit has to be
 * changed in both places.
 */
#include "backoffice/balanca/CargaBalanca.h"

#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The order is the field order of the nutrition record and fixes the result columns: these nine
// take positions 10 to 18 and MEDIDA_CASEIRA follows at 19. Adding a column means changing the 9
// and the 19 in Produtos and the loop in RegistroNutricional.
const char* const kNutricao[] = {"CALORIAS", "CARBOIDRATOS", "PROTEINAS", "GORDURAS", "GORDURA_SAT",
                                 "GORDURA_TRANS", "FIBRAS", "SODIO", "PORCAO"};

// Accepts 1 to 999999, the range of the six-digit PLU field. Leading zeros are dropped, so
// "000123" gives 123, while "", "0", "12A" and "1000000" give nothing and let PLU try its next
// source.
std::optional<int> inteiroPlu(const QString& t)
{
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 1 || n > 999999) return std::nullopt;
    return int(n);
}

// Pads on the left to `largura`: 123 in 6 becomes "000123". The `true` cuts a longer number after
// its first `largura` digits, which keeps the record's width but changes the value, so range
// checks belong before this call.
QString zeros(qlonglong n, int largura)
{
    return QString::number(n).rightJustified(largura, QLatin1Char('0'), true);
}

// Null becomes "000" and 7 becomes "007". Just the first three characters are kept, so
// ForaDoLayout has to refuse values above 999 beforehand.
QString validadeTexto(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QStringLiteral("000");
    return v.toString().trimmed().left(3).rightJustified(3, QLatin1Char('0'));
}

// The first price that no longer fits: the field holds six digits of cents, so 9999,99 is written
// as 999999 and 10000,00 would need seven.
const Currency kPrecoMaximo = Currency::fromInt(10000);

} // namespace

const QStringList& TCargaBalanca::Modelos()
{
    static const QStringList m{QStringLiteral("modFilizola"),       QStringLiteral("modToledo"),
                               QStringLiteral("modUrano"),          QStringLiteral("modUranoS"),
                               QStringLiteral("modToledoMGV5"),     QStringLiteral("modToledoMGV6"),
                               QStringLiteral("modToledoMGV7"),     QStringLiteral("modUranoURF32"),
                               QStringLiteral("modRamuza"),         QStringLiteral("modToledoMGV5Ver1"),
                               QStringLiteral("modTriunfoRdc429")};
    return m;
}

// The name merely decides whether generation may go on; the record layout is the same for each
// accepted model. The test is by substring, so "modToledoMGV5Ver1" passes and plain "modToledo" is
// refused.
QString TCargaBalanca::ModeloNaoSuportado(const QString& modelo)
{
    if (modelo.contains(QLatin1String("ToledoMGV"))) return {};
    return u("O modelo ") + modelo +
           u(" não é gerado por este sistema: escolha um modelo Toledo MGV ou use \"Gerar Padrao Toledo\".");
}

TCargaBalanca::TCargaBalanca(TDados& dados, int empresa) : m_dados(dados)
{
    // Read once here: a prefix changed in the settings later is seen by a new object, not by this
    // one.
    m_prefixo = LerParametrosBalanca(dados, empresa).prefixo.trimmed();
    if (m_prefixo.isEmpty()) m_prefixo = QStringLiteral("2");
}

QList<TProdutoBalanca> TCargaBalanca::Produtos() const
{
    QString nutricao;
    for (const char* c : kNutricao) nutricao += QStringLiteral(", ") + QLatin1String(c);
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, CODBARRA, PREFIXO_BALANCA, DESCRICAO, UNIDADE, PR_VENDA, PRECO_PROMO_VAREJO, "
                       "INICIO_PROMOCAO, FIM_PROMOCAO, VALIDADE_BAL") +
        nutricao +
        QStringLiteral(", MEDIDA_CASEIRA FROM PRODUTO WHERE PREFIXO_BALANCA IS NOT NULL AND TRIM(PREFIXO_BALANCA) <> '' "
                       "ORDER BY CODIGO"));
    QList<TProdutoBalanca> r;
    while (q.next()) {
        TProdutoBalanca p;
        // Values are read by position, so the SELECT list and these indexes must change together.
        p.codigo = q.value(0).toInt();
        p.codbarra = q.value(1).toString();
        p.prefixoBalanca = q.value(2).toString();
        p.descricao = q.value(3).toString();
        p.unidade = q.value(4).toString();
        p.prVenda = Currency::fromVariant(q.value(5));
        p.promoVarejo = Currency::fromVariant(q.value(6));
        // A null date becomes an invalid QDate, which PrecoEfetivo takes as no promotion.
        p.inicioPromocao = q.value(7).toDate();
        p.fimPromocao = q.value(8).toDate();
        p.validade = q.value(9);
        for (int i = 0; i < 9; ++i) p.nutricao << q.value(10 + i);
        p.medidaCaseira = q.value(19).toString();
        r << p;
    }
    return r;
}

// Tries three sources in turn: a short barcode, the scale code without its prefix, then the
// product's own code. Barcode "1234" gives 1234; a 13-digit barcode is passed over, and scale code
// "200123" with prefix "2" leaves "00123", that is 123. Nothing is returned when even the product
// code is outside 1 to 999999.
std::optional<int> TCargaBalanca::PLU(const TProdutoBalanca& p, const QString& prefixoConfig)
{
    const QString barra = p.codbarra.trimmed();
    if (barra.size() >= 1 && barra.size() <= 6)
        if (const auto n = inteiroPlu(barra)) return n;
    const QString codigo = p.prefixoBalanca.trimmed();
    if (!codigo.isEmpty()) {
        QString prefixo = prefixoConfig.trimmed();
        if (prefixo.isEmpty()) prefixo = QStringLiteral("2");
        QString resto;
        // A code that doesn't start with the configured prefix still loses its first character.
        // One no longer than the prefix does too, if it has at least two characters; a single
        // character leaves `resto` empty and falls through to the product code.
        if (codigo.size() > prefixo.size() && codigo.startsWith(prefixo))
            resto = codigo.mid(prefixo.size());
        else if (codigo.size() > 1)
            resto = codigo.mid(1);
        if (const auto n = inteiroPlu(resto)) return n;
    }
    if (p.codigo >= 1 && p.codigo <= 999999) return p.codigo;
    return std::nullopt;
}

Currency TCargaBalanca::PrecoEfetivo(const TProdutoBalanca& p, const QDate& hoje)
{
    // Both dates must be valid, so a promotion with an open start or end is not applied and the
    // normal price stands.
    if (p.promoVarejo > Currency() && p.inicioPromocao.isValid() && p.fimPromocao.isValid() &&
        p.inicioPromocao <= hoje && hoje <= p.fimPromocao)
        return p.promoVarejo;
    return p.prVenda;
}

QString TCargaBalanca::ForaDoLayout(const TProdutoBalanca& p, const QDate& hoje)
{
    const Currency preco = PrecoEfetivo(p, hoje);
    // Rounds before comparing, as RegistroItem does: 9999.996 is below the limit as stored but
    // becomes 10000.00 in cents, which would overflow the field. Negative prices are refused
    // because a minus sign has no place among the digits.
    if (preco.roundCents() >= kPrecoMaximo || preco < Currency())
        return u("preço ") + preco.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')) +
               u(" não cabe no campo de 6 dígitos da balança (máximo 9999,99)");
    if (!p.validade.isNull() && p.validade.isValid() && (p.validade.toInt() > 999 || p.validade.toInt() < 0))
        return u("validade de ") + p.validade.toString() + u(" dias não cabe no campo de 3 dígitos (máximo 999)");
    return {};
}

// Expects a product that ForaDoLayout accepted. A price of 12.34 becomes 1234 cents and is written
// as "001234". The first field is "010" for unit KG and "011" for any other unit, including an
// empty one.
QByteArray TCargaBalanca::RegistroItem(const TProdutoBalanca& p, int plu, const QDate& hoje)
{
    const QString unidade = p.unidade.trimmed().toUpper();
    const qlonglong centavos = PrecoEfetivo(p, hoje).roundCents().raw() / (Currency::kScale / 100);
    const QString d = p.descricao;
    // The description fills two 25-character fields and is cut after 50. Padding is done before
    // the conversion, where one character becomes one byte in Windows-1252, so the columns stay
    // aligned with accented letters.
    QString linha = (unidade == QLatin1String("KG") ? QStringLiteral("010") : QStringLiteral("011")) + zeros(plu, 6) +
                    zeros(centavos, 6) + validadeTexto(p.validade) + d.left(25).leftJustified(25, QLatin1Char(' ')) +
                    d.mid(25, 25).leftJustified(25, QLatin1Char(' ')) +
                    QStringLiteral("000000") + QStringLiteral("000") + QStringLiteral("0000") + QStringLiteral("1") +
                    QStringLiteral("1") + QStringLiteral("0000") + QStringLiteral("000000000000") +
                    QStringLiteral("00000000000") + QStringLiteral("0") + QStringLiteral("00");
    return FiscTexto::ParaCP1252(linha) + "\r\n";
}

QByteArray TCargaBalanca::RegistroNutricional(const TProdutoBalanca& p, int plu)
{
    QString linha = zeros(plu, 6);
    for (int i = 0; i < 9; ++i) {
        // value(i) gives an invalid QVariant when the list is shorter than nine, so missing and
        // null figures alike are written as zeros. Others are rounded to a whole number, 12.6
        // becoming "000013", and negatives are raised to zero.
        const QVariant v = p.nutricao.value(i);
        const qlonglong n = v.isNull() ? 0 : qlonglong(Currency::fromVariant(v).roundTo(0).raw() / Currency::kScale);
        linha += zeros(qMax<qlonglong>(0, n), 6).right(6);
    }
    linha += p.medidaCaseira.trimmed().left(30).leftJustified(30, QLatin1Char(' '));
    return FiscTexto::ParaCP1252(linha) + "\r\n";
}

// Callers must test `erro`, not the returned text: when the folder cannot be created, its name is
// still returned. An existing folder counts as success. The size test keeps a lone "/" from being
// stripped to nothing.
QString TCargaBalanca::PrepararPasta(const QString& digitada, QString& erro)
{
    erro.clear();
    QString pasta = digitada.trimmed();
    while (pasta.size() > 1 && (pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))) pasta.chop(1);
    if (pasta.isEmpty()) {
        erro = u("Informe a pasta onde os arquivos serão gerados.");
        return {};
    }
    if (!QDir().mkpath(pasta)) {
        erro = u("Não foi possível criar a pasta: ") + pasta;
        return pasta;
    }
    return pasta;
}

QString TCargaBalanca::TResultado::Resumo() const
{
    QString s = u("Arquivo gerado com sucesso!%1%2 produto(s) incluído(s) na carga.")
                    .arg(QStringLiteral("\r\n"))
                    .arg(incluidos);
    if (ignorados > 0)
        s += QStringLiteral("\r\n") +
             u("%1 produto(s) ignorado(s): sem PLU válido (sem Cód. Barras, Cód. Balança nem Código utilizável).")
                 .arg(ignorados) +
             QStringLiteral("\r\n") + u("Clique em \"Diagnóstico\" para ver a lista completa.");
    if (!fora.isEmpty())
        s += QStringLiteral("\r\n") +
             u("%1 produto(s) fora da carga: preço ou validade não cabem no arquivo da balança.").arg(fora.size()) +
             QStringLiteral("\r\n") + u("Clique em \"Diagnóstico\" para ver a lista completa.");
    return s;
}

TCargaBalanca::TResultado TCargaBalanca::GerarToledo(const QString& pasta, bool nutricional, const QDate& hoje,
                                                     const TProgresso& progresso)
{
    TResultado r;
    const QList<TProdutoBalanca> produtos = Produtos();
    QByteArray itens, nutricao;
    int i = 0;
    for (const TProdutoBalanca& p : produtos) {
        if (progresso) progresso(++i, produtos.size());
        const auto plu = PLU(p, m_prefixo);
        if (!plu) {
            // Counted here and never listed in `fora`, so each product read ends in exactly one of
            // the three groups: included, ignored or out of layout.
            ++r.ignorados;
            continue;
        }
        const QString motivo = ForaDoLayout(p, hoje);
        if (!motivo.isEmpty()) {
            r.fora << TForaDaCarga{p.codigo, p.descricao, motivo};
            continue;
        }
        ++r.incluidos;
        itens += RegistroItem(p, *plu, hoje);
        if (nutricional) nutricao += RegistroNutricional(p, *plu);
    }
    auto gravar = [](const QString& caminho, const QByteArray& conteudo) {
        // Nothing replaces the old file until commit(). If opening, writing the full length or
        // committing fails, the exception leaves and the QSaveFile destructor discards the
        // temporary file.
        QSaveFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
            throw EFiscException(u("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(caminho) +
                                 QStringLiteral(": ") + f.errorString());
    };
    r.arquivoItens = QDir(pasta).filePath(QStringLiteral("itensmgv.txt"));
    // Written even when no product entered, in which case an empty file replaces the previous
    // load.
    gravar(r.arquivoItens, itens);
    if (nutricional) {
        // This path stays empty when nutrition wasn't requested; the window uses that to decide
        // whether to announce the second file.
        r.arquivoNutricional = QDir(pasta).filePath(QStringLiteral("Nutricionaismgv.txt"));
        gravar(r.arquivoNutricional, nutricao);
    }
    return r;
}

void TCargaBalanca::MontarDiagnostico(TRelatorioHtml& r, const QDate& hoje)
{
    using A = TRelatorioHtml::Alinhamento;
    r.AddInfo(u("Regra da carga: entra todo produto com Cód. Balança preenchido no cadastro (aba Balança). O PLU "
                "enviado é o Cód. de Barras (se numérico até 6 dígitos) ou o código embutido no Cód. Balança."));
    r.AddInfo(u("Produto Pesado SEM Cód. Balança fica FORA: abra o cadastro do produto e salve com a balança "
                "configurada (Cadastros > Config. Fiscais > aba Balança) — o código é gerado automaticamente."));
    r.AddColuna(u("Código"), QStringLiteral("CODIGO"), A::raDireita, QStringLiteral("inteiro"));
    r.AddColuna(u("Descrição"), QStringLiteral("DESCRICAO"), A::raEsquerda);
    r.AddColuna(u("Pesado"), QStringLiteral("PESADO"), A::raCentro);
    r.AddColuna(u("Cód. Balança"), QStringLiteral("PREFIXO"), A::raCentro);
    r.AddColuna(u("Cód. Barras"), QStringLiteral("CODBARRA"), A::raCentro);
    r.AddColuna(u("Unid."), QStringLiteral("UNIDADE"), A::raCentro);
    r.AddColuna(u("Situação na carga"), QStringLiteral("SITUACAO"), A::raEsquerda);
    // CASE stops at the first match, so a product without a scale code and with a price of 12000
    // is reported for the missing code alone. The `?` takes `hoje`; a null promotion date makes
    // BETWEEN unknown, and IIF then uses PR_VENDA, as PrecoEfetivo does. The 10000 and 999 limits
    // repeat those of ForaDoLayout. The outer SELECT lets the rows be sorted by the computed
    // SITUACAO, which puts "ENTRA" before "FORA".
    r.ExecutarSQL(QStringLiteral(
        "SELECT CODIGO, DESCRICAO, PESADO, PREFIXO, CODBARRA, UNIDADE, SITUACAO FROM ("
        "SELECT P.CODIGO, P.DESCRICAO, COALESCE(P.PRODUTO_PESADO, 'N') AS PESADO, P.PREFIXO_BALANCA AS PREFIXO, "
        "P.CODBARRA, P.UNIDADE, "
        "CAST(CASE WHEN P.PREFIXO_BALANCA IS NULL OR TRIM(P.PREFIXO_BALANCA) = '' "
        "THEN 'FORA: sem Cod. Balanca no cadastro (aba Balanca)' "
        "WHEN ROUND(IIF(COALESCE(P.PRECO_PROMO_VAREJO, 0) > 0 AND CAST(? AS DATE) BETWEEN P.INICIO_PROMOCAO "
        "AND P.FIM_PROMOCAO, P.PRECO_PROMO_VAREJO, COALESCE(P.PR_VENDA, 0)), 2) >= 10000 "
        "THEN 'FORA: preco acima de 9999,99 (campo de 6 digitos)' "
        "WHEN COALESCE(P.VALIDADE_BAL, 0) > 999 THEN 'FORA: validade acima de 999 dias' "
        "WHEN CHAR_LENGTH(TRIM(COALESCE(P.CODBARRA, ''))) BETWEEN 1 AND 6 THEN 'ENTRA (PLU = Cod. Barras)' "
        "ELSE 'ENTRA (PLU do Cod. Balanca)' END AS VARCHAR(60)) AS SITUACAO "
        "FROM PRODUTO P WHERE COALESCE(P.PRODUTO_PESADO, 'N') = 'S' "
        "OR (P.PREFIXO_BALANCA IS NOT NULL AND TRIM(P.PREFIXO_BALANCA) <> '')) D "
        "ORDER BY SITUACAO, CODIGO"),
                  {hoje});
}
