/*
 * Reads and writes vehicles, identified by their plate, and the trailers tied to them by that same
 * plate. Plates are brought to one form before they are compared or stored, so every entry point
 * that takes one calls NormalizarPlaca first. The two saves check the data, write inside a
 * transaction and turn an exception into a log entry, a message and false. A vehicle has to be
 * stored before its trailers, and a change of its plate is carried over to them. No row under edit
 * is kept here: the caller owns the TVeiculo or TReboque, and only the search list is held.
 */
#include "backoffice/transporte/cadastros/Veiculos.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace transporte {

namespace {

const QString kModulo = QStringLiteral("Veiculos");

// Null and blank-padded columns both come out as plain trimmed text, which the comparisons with
// "N" rely on.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Blank optional text is stored as null, and the rest is trimmed and put in upper case.
QVariant nulo(const QString& s)
{
    return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed().toUpper());
}

// Zero means that nothing was chosen and is stored as null. Reading goes the other way, since
// toInt gives 0 for null, so an unset type survives a load and save.
QVariant codigo(int c)
{
    return c > 0 ? QVariant(c) : QVariant();
}

// Always returns false, so a check can show its message, name the column and leave in one
// statement. The trailer save has no column to report and passes a null pointer.
bool recusa(const QString& mensagem, QString* campo, const char* coluna)
{
    TDialogo::Mensagem(mensagem);
    if (campo) *campo = QString::fromLatin1(coluna);
    return false;
}

} // namespace

TCadastroVeiculos::TCadastroVeiculos(TDados& dados)
    : m_dados(dados), m_pesquisa({{QStringLiteral("Placa"), QStringLiteral("PLACA"), TTipoPesquisa::Inicio, {}},
                                  {QString::fromUtf8("Descrição"), QStringLiteral("DESCRICAO"), TTipoPesquisa::Inicio, {}}})
{}

// "abc-1d23" and "ABC 1D23" both become "ABC1D23". The lookups compare plates for equality, so a
// plate stored in another form would not be found.
QString TCadastroVeiculos::NormalizarPlaca(const QString& placa)
{
    QString p = placa.trimmed().toUpper();
    p.remove(QLatin1Char('-'));
    p.remove(QLatin1Char(' '));
    return p;
}

bool TCadastroVeiculos::PlacaValida(const QString& placa)
{
    // The fifth character may be a letter or a digit, which covers both forms: "ABC1234" and
    // "ABC1D23" pass, "AB12345" does not. The expression is static, so it is built once.
    static const QRegularExpression re(QStringLiteral("^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$"));
    return re.match(NormalizarPlaca(placa)).hasMatch();
}

void TCadastroVeiculos::Localizar(const QString& texto)
{
    QList<TCondicaoPesquisa> condicoes;
    if (auto c = m_pesquisa.Condicao(texto)) condicoes << *c;
    const TConsultaPesquisa q = TPesquisaLista::Montar(
        QStringLiteral("SELECT PLACA, DESCRICAO, ATIVO FROM VEICULOS_CAVALO /*where*/"), condicoes, false, m_pesquisa.Ordem());
    m_linhas.clear();
    QSqlQuery r = m_dados.Executa(q.sql, q.parametros);
    // Only the three listed columns are filled, and the other fields keep their defaults. Use Ler
    // before editing, because saving a row from this list would overwrite the rest of the vehicle.
    while (r.next()) {
        TVeiculo v;
        // The qualified name is needed because the parameter texto hides the function of the same
        // name.
        v.placa = ::transporte::texto(r.value(0));
        v.descricao = ::transporte::texto(r.value(1));
        // Only "N" makes a vehicle inactive. Null or any other value counts as active, here and in
        // Ler.
        v.ativo = ::transporte::texto(r.value(2)) != QLatin1String("N");
        m_linhas.push_back(v);
    }
}

std::optional<TVeiculo> TCadastroVeiculos::Ler(const QString& placa)
{
    // Values are read by position, so a change to this column list must be matched in the indexes
    // below.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT PLACA, DESCRICAO, MUNICIPIO, UF, RENAVAM, RNTC, TIPO, CARROCERIA, "
                                                 "TARA, PESO, ATIVO FROM VEICULOS_CAVALO WHERE PLACA = ?"),
                                  {NormalizarPlaca(placa)});
    if (!q.next()) return std::nullopt;
    TVeiculo v;
    v.placa = texto(q.value(0));
    v.descricao = texto(q.value(1));
    v.municipio = texto(q.value(2));
    v.uf = texto(q.value(3));
    v.renavam = texto(q.value(4));
    v.rntc = texto(q.value(5));
    v.tipo = q.value(6).toInt();
    v.carroceria = q.value(7).toInt();
    v.tara = Currency::fromVariant(q.value(8));
    v.peso = Currency::fromVariant(q.value(9));
    v.ativo = texto(q.value(10)) != QLatin1String("N");
    return v;
}

bool TCadastroVeiculos::Gravar(TVeiculo& v, const QString& original, QString* campo)
{
    if (campo) campo->clear();
    // The caller's object gets the normalised plate even when the save is then refused. An empty
    // `original` means a new vehicle, otherwise it is the plate the row is stored under now.
    v.placa = NormalizarPlaca(v.placa);
    const QString antes = NormalizarPlaca(original);
    if (v.placa.isEmpty()) return recusa(QStringLiteral("Digite a Placa!"), campo, "PLACA");
    if (v.descricao.trimmed().isEmpty()) return recusa(QString::fromUtf8("Digite o Descrição!"), campo, "DESCRICAO");
    if (!PlacaValida(v.placa))
        return recusa(QString::fromUtf8("Placa inválida: informe 3 letras e 4 números (AAA9999) ou a placa Mercosul (AAA9A99)."),
                      campo, "PLACA");
    try {
        TransacaoDados t(m_dados.Conexao());
        // The lookup is skipped when the plate is unchanged, since the vehicle would find itself.
        // A new vehicle is always looked up, because its old plate is empty.
        if (v.placa != antes && m_dados.Valor(QStringLiteral("SELECT 1 FROM VEICULOS_CAVALO WHERE PLACA = ?"), {v.placa}).isValid())
            return recusa(QString::fromUtf8("Já existe um veículo com a placa %1!").arg(v.placa), campo, "PLACA");
        // The order serves both statements: INSERT names the columns in this sequence and UPDATE
        // sets them in it, with PLACA last. INSERT uses these 11 values, and UPDATE adds the old
        // plate as a twelfth for its WHERE.
        const QVariantList valores{v.descricao.trimmed().toUpper().left(30),
                                   nulo(v.municipio.left(40)),
                                   nulo(v.uf.left(2)),
                                   nulo(v.renavam.left(13)),
                                   nulo(v.rntc.left(8)),
                                   codigo(v.tipo),
                                   codigo(v.carroceria),
                                   v.tara.toVariant(),
                                   v.peso.toVariant(),
                                   v.ativo ? QStringLiteral("S") : QStringLiteral("N"),
                                   v.placa};
        if (antes.isEmpty()) {
            m_dados.Executa(QStringLiteral("INSERT INTO VEICULOS_CAVALO (DESCRICAO, MUNICIPIO, UF, RENAVAM, RNTC, TIPO, CARROCERIA, "
                                           "TARA, PESO, ATIVO, PLACA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            valores);
        } else {
            QVariantList todos = valores;
            todos << antes;
            m_dados.Executa(QStringLiteral("UPDATE VEICULOS_CAVALO SET DESCRICAO = ?, MUNICIPIO = ?, UF = ?, RENAVAM = ?, RNTC = ?, "
                                           "TIPO = ?, CARROCERIA = ?, TARA = ?, PESO = ?, ATIVO = ?, PLACA = ? WHERE PLACA = ?"),
                            todos);
            // Reboques finds trailers by PLACA_CAVALO. When "ABC1234" becomes "ABC1D23", they move
            // to the new plate in the same transaction, so the two tables change together or not
            // at all.
            if (v.placa != antes)
                m_dados.Executa(QStringLiteral("UPDATE VEICULOS_REBOQUE SET PLACA_CAVALO = ? WHERE PLACA_CAVALO = ?"), {v.placa, antes});
        }
        t.Confirma();
        TLog::Info(kModulo, QStringLiteral("veiculo gravado"), v.placa);
        return true;
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("gravar veiculo"), QString::fromUtf8(e.what()));
        return recusa(QString::fromUtf8(e.what()), campo, "PLACA");
    }
}

std::vector<TReboque> TCadastroVeiculos::Reboques(const QString& placaCavalo)
{
    std::vector<TReboque> r;
    // PESO comes before TARA here, the reverse of the order in Ler, so the two blocks of indexes
    // cannot be copied from one to the other.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, PLACA_CAVALO, PLACA, MUNICIPIO, UF, RNTC, RENAVAM, TIPO, CARROCERIA, "
                                                 "PESO, TARA FROM VEICULOS_REBOQUE WHERE PLACA_CAVALO = ? ORDER BY CODIGO"),
                                  {NormalizarPlaca(placaCavalo)});
    while (q.next()) {
        TReboque b;
        b.codigo = q.value(0).toInt();
        b.placaCavalo = texto(q.value(1));
        b.placa = texto(q.value(2));
        b.municipio = texto(q.value(3));
        b.uf = texto(q.value(4));
        b.rntc = texto(q.value(5));
        b.renavam = texto(q.value(6));
        b.tipo = q.value(7).toInt();
        b.carroceria = q.value(8).toInt();
        b.peso = Currency::fromVariant(q.value(9));
        b.tara = Currency::fromVariant(q.value(10));
        r.push_back(b);
    }
    return r;
}

bool TCadastroVeiculos::GravarReboque(TReboque& r)
{
    r.placaCavalo = NormalizarPlaca(r.placaCavalo);
    r.placa = NormalizarPlaca(r.placa);
    // An empty vehicle plate is refused without a query. Otherwise the vehicle must already be in
    // the table, so a trailer typed for an unsaved vehicle has to wait.
    if (r.placaCavalo.isEmpty() ||
        !m_dados.Valor(QStringLiteral("SELECT 1 FROM VEICULOS_CAVALO WHERE PLACA = ?"), {r.placaCavalo}).isValid())
        return recusa(QString::fromUtf8("Grave o veículo antes de incluir os reboques."), nullptr, "");
    if (r.placa.isEmpty()) return recusa(QStringLiteral("Digite a Placa!"), nullptr, "");
    if (!PlacaValida(r.placa))
        return recusa(QString::fromUtf8("Placa inválida: informe 3 letras e 4 números (AAA9999) ou a placa Mercosul (AAA9A99)."),
                      nullptr, "");
    try {
        TransacaoDados t(m_dados.Conexao());
        // These ten values follow the column order of both statements, and the code is added as
        // the eleventh: the last column of the INSERT, the WHERE of the UPDATE.
        const QVariantList valores{r.placaCavalo,
                                   r.placa,
                                   nulo(r.municipio.left(40)),
                                   nulo(r.uf.left(2)),
                                   nulo(r.rntc.left(8)),
                                   nulo(r.renavam.left(10)),
                                   codigo(r.tipo),
                                   codigo(r.carroceria),
                                   r.peso.toVariant(),
                                   r.tara.toVariant()};
        QVariantList todos = valores;
        if (r.codigo <= 0) {
            // The new code goes into the caller's object before the INSERT runs, so that after a
            // successful save the next one updates this row.
            r.codigo = m_dados.Numerador(QStringLiteral("VEICULOS_REBOQUE"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(),
                                         QVariant());
            todos << r.codigo;
            m_dados.Executa(QStringLiteral("INSERT INTO VEICULOS_REBOQUE (PLACA_CAVALO, PLACA, MUNICIPIO, UF, RNTC, RENAVAM, TIPO, "
                                           "CARROCERIA, PESO, TARA, CODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            todos);
        } else {
            todos << r.codigo;
            m_dados.Executa(QStringLiteral("UPDATE VEICULOS_REBOQUE SET PLACA_CAVALO = ?, PLACA = ?, MUNICIPIO = ?, UF = ?, RNTC = ?, "
                                           "RENAVAM = ?, TIPO = ?, CARROCERIA = ?, PESO = ?, TARA = ? WHERE CODIGO = ?"),
                            todos);
        }
        t.Confirma();
        return true;
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, QStringLiteral("gravar reboque"), QString::fromUtf8(e.what()));
        // A failed INSERT leaves the caller holding a code with no row behind it. Back at 0, a
        // retry inserts again instead of updating nothing. A trailer that is in the table keeps
        // its code. The transaction object is already gone here, as it belongs to the try block.
        if (r.codigo > 0 && !m_dados.Valor(QStringLiteral("SELECT 1 FROM VEICULOS_REBOQUE WHERE CODIGO = ?"), {r.codigo}).isValid())
            r.codigo = 0;
        return recusa(QString::fromUtf8(e.what()), nullptr, "");
    }
}

void TCadastroVeiculos::ExcluirReboque(int codigo)
{
    // Unlike the saves, this has no catch, so a database error reaches the caller. A code with no
    // row deletes nothing and still commits.
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("DELETE FROM VEICULOS_REBOQUE WHERE CODIGO = ?"), {codigo});
    t.Confirma();
}

std::vector<std::pair<int, QString>> TCadastroVeiculos::Tipos()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM VEICULO_TIPO ORDER BY CODIGO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

std::vector<std::pair<int, QString>> TCadastroVeiculos::Carrocerias()
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM VEICULO_CARROCERIA ORDER BY DESCRICAO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), texto(q.value(1)));
    return r;
}

// The first text is the bare city name, not a code, because vehicles and trailers store MUNICIPIO
// as text. Cities of the same name in two states therefore share it and differ only in the label,
// as in "PALMAS - PR" and "PALMAS - TO".
std::vector<std::pair<QString, QString>> TCadastroVeiculos::Cidades()
{
    std::vector<std::pair<QString, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT DESCRICAO, UF FROM CIDADE ORDER BY DESCRICAO"));
    while (q.next()) r.emplace_back(texto(q.value(0)), texto(q.value(0)) + QStringLiteral(" - ") + texto(q.value(1)));
    return r;
}

} // namespace transporte
