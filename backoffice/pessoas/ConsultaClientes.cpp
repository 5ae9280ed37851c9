/*
 * Finds active customers of the working company by one chosen column and returns them as rows of
 * text for a list. The column index ties the titles, the field names and the SELECT together, and
 * the typed text narrows the result; an empty text brings all those customers, whatever the
 * column. Nothing is kept between calls.
 */
#include "backoffice/pessoas/ConsultaClientes.h"

#include "common/base/Falhas.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace pessoas {

namespace {
// Same order as Titulos and as the SELECT in Localizar; a change in one must be made in all three,
// or a search would filter a different column from the one titled.
const char* const kCampos[TConsultaClientes::kColunas] = {"CODIGO", "RAZAO",    "FANTASIA",  "CNPJ",
                                                          "IE",     "ENDERECO", "MUNICIPIO", "UF"};
} // namespace

const QStringList& TConsultaClientes::Titulos()
{
    static const QStringList t{
        QStringLiteral("Código"),    QStringLiteral("Razão/Nome"), QStringLiteral("Fantasia/Apelido"),
        QStringLiteral("CPF/CNPJ"),  QStringLiteral("IE"),         QStringLiteral("Endereço"),
        QStringLiteral("Município"), QStringLiteral("UF")};
    return t;
}

std::vector<TClienteConsulta> TConsultaClientes::Localizar(int coluna, const QString& texto) const
{
    // Checked before kCampos is indexed; the field name put into the SQL thus comes from that
    // table, not from the caller.
    if (coluna < 0 || coluna >= kColunas) return {};
    QString sql = QStringLiteral("SELECT CODIGO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, MUNICIPIO, UF FROM PESSOA "
                                 "WHERE EMPRESA = ? AND CLI = 'S' AND ATIVO = 'S'");
    QVariantList p{FDados.idEmpresa};
    if (!texto.isEmpty()) {
        if (coluna == 0) {
            bool ok = false;
            const int c = texto.toInt(&ok);
            if (!ok) return {}; // a code that is no number finds nothing
            sql += QStringLiteral(" AND CODIGO = ?");
            p << c;
        } else {
            // The typed text is a literal: bound, with the LIKE wildcards escaped.
            sql += QStringLiteral(" AND UPPER(%1) LIKE CAST(? AS VARCHAR(400)) ESCAPE '\\'")
                       .arg(QLatin1String(kCampos[coluna]));
            // Matches anywhere, ignoring case: "sp" becomes "%SP%". The cast gives the pattern a
            // width of its own, since the wildcards can make it longer than the column.
            p << QStringLiteral("%") + TDados::EscapaLike(texto.toUpper()) + QStringLiteral("%");
        }
    }
    std::vector<TClienteConsulta> r;
    try {
        QSqlQuery q = FDados.Executa(sql, p);
        while (q.next()) {
            TClienteConsulta c;
            c.codigo = q.value(0).toInt();
            c.razao = q.value(1).toString();
            c.fantasia = q.value(2).toString();
            for (int i = 0; i < kColunas; ++i) c.colunas << q.value(i).toString();
            r.push_back(std::move(c));
        }
    } catch (...) {
        // The look-up shows an empty list; the operator may search again.
        IgnorarFalha(QStringLiteral("ConsultaCliente"), QStringLiteral("busca de clientes"));
        // Rows already read are dropped, so to the caller a failed search looks the same as one
        // without matches.
        return {};
    }
    return r;
}

} // namespace pessoas
