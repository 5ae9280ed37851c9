/*
 * Reads one row by key into m_linha, tracks its changes and writes them back with bound values.
 * Localizar, Inserir and Editar move the row between states; Define changes m_linha, and Postar
 * compares it with the copy in m_anterior to build the statement. ColunasDaTabela loads the
 * catalogue on first use and decides which columns may be written and how they are compared.
 * m_chaveAtual keeps the key as last read or posted, and updates and deletes find the row by it.
 * Column names are held in upper case throughout.
 */
#include "common/dados/EditorRegistro.h"

#include "common/base/FiscException.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// Firebird's catalogue codes of the field types the editor tells apart.
constexpr int kSmallint = 7, kInteger = 8, kFloat = 10, kDate = 12, kTime = 13, kBigint = 16, kBoolean = 23,
              kDouble = 27, kTimestamp = 35, kBlob = 261;

// NUMERIC and DECIMAL columns are included, since Firebird stores them as scaled integers under
// these same codes.
bool ehNumerico(int tipo)
{
    return tipo == kSmallint || tipo == kInteger || tipo == kBigint || tipo == kFloat || tipo == kDouble;
}

// The decimal text of a value without insignificant zeros ("10.5000" and 10.5 both "10.5").
QString decimalCanonico(const QVariant& v, int escala)
{
    QString t;
    const int id = v.metaType().id();
    // Fixed notation avoids an exponent in the text, and at least 6 decimals are kept so that a
    // value finer than the column's scale still shows as different.
    if (id == QMetaType::Double || id == QMetaType::Float)
        t = QString::number(v.toDouble(), 'f', qMax(escala, 6));
    else
        t = v.toString().trimmed();
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    // Zeros are cut only after a decimal point, so "100" stays "100" while "10.00" becomes "10".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    bool negativo = t.startsWith(QLatin1Char('-'));
    QString corpo = negativo ? t.mid(1) : t;
    // "007.5" becomes "7.5"; the zero before a point stays, so "0.5" is kept.
    while (corpo.size() > 1 && corpo.startsWith(QLatin1Char('0')) && corpo.at(1) != QLatin1Char('.'))
        corpo.remove(0, 1);
    // Zero has a single form without sign: "-0.00" is reduced to "-0" and comes out as "0".
    if (corpo.isEmpty() || corpo == QLatin1String("0")) return QStringLiteral("0");
    return (negativo ? QStringLiteral("-") : QString()) + corpo;
}

} // namespace

TEditorRegistro::TEditorRegistro(TDados& dados, TDefinicao definicao) : m_dados(dados), m_def(std::move(definicao))
{
    // Table, key and alias names are joined into the SQL text, where they cannot be bound, so each
    // passes through IdentificadorSql before any statement is built.
    IdentificadorSql(m_def.tabela);
    if (m_def.chave.isEmpty()) throw EArgumentoInvalido(QStringLiteral("tabela sem chave: ") + m_def.tabela);
    for (const QString& k : m_def.chave) IdentificadorSql(k);
    if (!m_def.aliasTabela.isEmpty()) IdentificadorSql(m_def.aliasTabela);
    for (const QString& c : m_def.calculados) m_extras.insert(c.toUpper());
}

QString TEditorRegistro::Texto(const QString& coluna) const
{
    return TextoCru(coluna).trimmed();
}

QString TEditorRegistro::TextoCru(const QString& coluna) const
{
    const QVariant v = Campo(coluna);
    return v.isNull() ? QString() : v.toString();
}

double TEditorRegistro::Numero(const QString& coluna) const
{
    const QVariant v = Campo(coluna);
    return v.isNull() ? 0.0 : v.toString().toDouble();
}

int TEditorRegistro::Inteiro(const QString& coluna) const
{
    const QVariant v = Campo(coluna);
    if (v.isNull()) return 0;
    bool ok = false;
    const int i = v.toString().trimmed().toInt(&ok);
    // A text with decimals fails the integer conversion and is rounded, halves away from zero:
    // "12.50" gives 13. A text that is no number gives 0.
    return ok ? i : static_cast<int>(std::lround(v.toString().toDouble()));
}

bool TEditorRegistro::Tem(const QString& coluna) const
{
    const QString c = coluna.toUpper();
    return m_linha.contains(c) || m_tipos.contains(c);
}

QStringList TEditorRegistro::ColunasDaTabela()
{
    if (m_colunas.isEmpty()) {
        // The table name is bound as given and must match the catalogue's spelling, which is upper
        // case for names created without quotes. Computed columns are left out because they cannot
        // be written.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE "
                           "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                           "WHERE R.RDB$RELATION_NAME = ? AND F.RDB$COMPUTED_BLR IS NULL "
                           "ORDER BY R.RDB$FIELD_POSITION"),
            {m_def.tabela});
        while (q.next()) {
            const QString coluna = q.value(0).toString().trimmed();
            TColuna c;
            c.tipo = q.value(1).toInt();
            // Firebird stores the scale as a negative number: -2 for two decimals becomes 2 here.
            c.escala = -q.value(2).toInt();
            // Small and plain integers (also scaled, as NUMERIC(4..9,s)) are bound as 64-bit
            // decimals: a value beyond the column fails in the database instead of being
            // narrowed silently by the driver.
            c.marca = (c.tipo == kSmallint || c.tipo == kInteger)
                          ? QStringLiteral("CAST(? AS NUMERIC(18,%1))").arg(c.escala)
                          : QStringLiteral("?");
            m_colunas << coluna;
            m_tipos.insert(coluna, c);
        }
        // Nothing is cached in this case, so the next call asks the catalogue again.
        if (m_colunas.isEmpty()) throw EArgumentoInvalido(QStringLiteral("tabela inexistente: ") + m_def.tabela);
    }
    return m_colunas;
}

bool TEditorRegistro::ColunaDaTabela(const QString& coluna)
{
    ColunasDaTabela();
    return m_tipos.contains(coluna.toUpper());
}

QString TEditorRegistro::sqlDeLeitura(const QString& condicao) const
{
    const QString base =
        m_def.sqlLeitura.isEmpty() ? QStringLiteral("SELECT * FROM ") + m_def.tabela : m_def.sqlLeitura;
    // The condition is appended as the WHERE clause, so sqlLeitura must end before any WHERE or
    // ORDER BY of its own.
    return base + QStringLiteral(" WHERE ") + condicao;
}

void TEditorRegistro::conhecerLeitura()
{
    if (m_leituraConhecida) return;
    m_leituraConhecida = true;
    if (m_def.sqlLeitura.isEmpty()) return;
    // The condition is never true: the query brings no row, only the names of the columns the
    // statement returns.
    QSqlQuery q = m_dados.Executa(sqlDeLeitura(QStringLiteral("1 = 0")));
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m_extras.insert(r.fieldName(i).toUpper());
}

void TEditorRegistro::Calcula()
{
    if (CamposCalculados) CamposCalculados(*this);
}

bool TEditorRegistro::Localizar(const QVariantList& chave)
{
    // The key values are bound by position, in the order of m_def.chave.
    if (chave.size() != m_def.chave.size()) throw EArgumentoInvalido("chave incompleta");
    // A joined read may have the same key name in several tables; the alias says which one is
    // meant.
    const QString prefixo = m_def.aliasTabela.isEmpty() ? QString() : m_def.aliasTabela + QLatin1Char('.');
    QStringList condicoes;
    for (const QString& k : m_def.chave) condicoes << prefixo + k + QStringLiteral(" = ?");
    QSqlQuery q = m_dados.Executa(sqlDeLeitura(condicoes.join(QStringLiteral(" AND "))), chave);
    // The old row is dropped only after the query has run, so an error there leaves the editor as
    // it was. Changes not yet posted are discarded here without calling AntesCancelar.
    m_linha.clear();
    m_anterior.clear();
    m_estado = TEstadoConjunto::dsBrowse;
    if (!q.next()) {
        m_chaveAtual.clear();
        return false;
    }
    const QSqlRecord r = q.record();
    // When a joined read returns the same name twice, the later column replaces the earlier one.
    for (int i = 0; i < r.count(); ++i) m_linha.insert(r.fieldName(i).toUpper(), q.value(i));
    m_chaveAtual = chave;
    // Runs in browse state, so a Define made by CamposCalculados does not set off the AoAlterar
    // reactions.
    Calcula();
    return true;
}

bool TEditorRegistro::Recarregar()
{
    if (m_chaveAtual.isEmpty()) return false;
    // Localizar takes the key by reference and clears m_chaveAtual when the row is gone, so it
    // gets a copy and not the member itself.
    const QVariantList chave = m_chaveAtual;
    return Localizar(chave);
}

bool TEditorRegistro::Inserir()
{
    // The pending row is posted before AntesInserir is asked, so it stays posted even if the new
    // row is refused. An error in the post stops the insert.
    if (EmEdicao()) Postar();
    if (AntesInserir && !AntesInserir(*this)) return false;
    m_linha.clear();
    m_anterior.clear();
    m_chaveAtual.clear();
    // The state changes before NovoRegistro runs, so the defaults it defines also set off the
    // AoAlterar reactions.
    m_estado = TEstadoConjunto::dsInsert;
    if (NovoRegistro) NovoRegistro(*this);
    return true;
}

void TEditorRegistro::Editar()
{
    if (EmEdicao()) return;
    if (m_chaveAtual.isEmpty()) throw EDados("nenhum registro para editar");
    if (AntesEditar) AntesEditar(*this);
    // The copy is taken after AntesEditar: what that hook defines counts as the starting value,
    // not as a change, whereas values defined in AposEditar are changes and get posted.
    m_anterior = m_linha;
    m_estado = TEstadoConjunto::dsEdit;
    if (AposEditar) AposEditar(*this);
}

void TEditorRegistro::Define(const QString& coluna, const QVariant& valor)
{
    const QString campo = coluna.toUpper();
    // The cheap tests come first; the catalogue and then the read statement are queried only for a
    // name the row does not hold.
    if (m_def.estrito && !m_linha.contains(campo) && !ColunaDaTabela(campo)) {
        conhecerLeitura();
        if (!m_extras.contains(campo))
            throw EArgumentoInvalido(QStringLiteral("coluna desconhecida em %1: %2").arg(m_def.tabela, campo));
    }
    m_linha.insert(campo, valor);
    // The value is stored in any state, but reactions run only while inserting or editing. Up to
    // nine may nest; past that the value is kept and no reaction follows, which ends a loop
    // between columns that define each other.
    if (!EmEdicao() || m_profundidade > 8) return;
    const auto it = AoAlterar.constFind(campo);
    if (it == AoAlterar.constEnd()) return;
    ++m_profundidade;
    try {
        it.value()(*this);
    } catch (...) {
        // Without this, reactions that raise would leave the counter high and in the end silence
        // all later ones.
        --m_profundidade;
        throw;
    }
    --m_profundidade;
}

bool TEditorRegistro::mesmoValor(const QString& coluna, const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    // Types come from the catalogue, so ColunasDaTabela must have run before; a column without a
    // type is compared as text.
    const TColuna c = m_tipos.value(coluna);
    switch (c.tipo) {
    case kDate:
        return a.toDate() == b.toDate();
    case kTime:
        return a.toTime() == b.toTime();
    case kTimestamp:
        return a.toDateTime() == b.toDateTime();
    case kBoolean:
        return a.toBool() == b.toBool();
    case kBlob:
        return a.toByteArray() == b.toByteArray();
    default:
        break;
    }
    if (ehNumerico(c.tipo)) {
        if (c.tipo == kFloat || c.tipo == kDouble) return a.toDouble() == b.toDouble();
        // Exact decimals are compared as text without passing through double, so 10.5 typed over a
        // stored "10.50" is not a change.
        return decimalCanonico(a, c.escala) == decimalCanonico(b, c.escala);
    }
    return a.toString() == b.toString();
}

bool TEditorRegistro::Alterado(const QString& coluna)
{
    const QString c = coluna.toUpper();
    if (!m_linha.contains(c)) return false;
    ColunasDaTabela();
    // With no earlier value to compare on an insert, any value that is not null counts as changed.
    if (Inserindo()) return !m_linha.value(c).isNull();
    if (m_estado != TEstadoConjunto::dsEdit) return false;
    return !mesmoValor(c, m_linha.value(c), m_anterior.value(c));
}

QStringList TEditorRegistro::Alterados()
{
    QStringList r;
    for (const QString& c : ColunasDaTabela())
        if (m_linha.contains(c) && (Inserindo() || Alterado(c))) r << c;
    return r;
}

void TEditorRegistro::Postar()
{
    if (!EmEdicao()) return;
    // Runs before the columns are gathered, so whatever this hook defines is written in the same
    // statement.
    if (AntesPostar) AntesPostar(*this);
    const QStringList colunas = ColunasDaTabela();
    QStringList nomes;
    QVariantList valores;
    if (m_estado == TEstadoConjunto::dsInsert) {
        QStringList marcas;
        for (const QString& c : colunas)
            if (m_linha.contains(c)) {
                nomes << c;
                marcas << m_tipos.value(c).marca;
                valores << m_linha.value(c);
            }
        if (nomes.isEmpty()) throw EDados("registro vazio");
        m_dados.Executa(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_def.tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                        valores);
    } else {
        for (const QString& c : colunas) {
            // Columns equal to the copy taken by Editar are skipped. If none changed, no statement
            // runs, yet the post still completes and AposPostar is called.
            if (!m_linha.contains(c) || mesmoValor(c, m_linha.value(c), m_anterior.value(c))) continue;
            nomes << c + QStringLiteral(" = ") + m_tipos.value(c).marca;
            valores << m_linha.value(c);
        }
        if (!nomes.isEmpty()) {
            QStringList condicoes;
            for (const QString& k : m_def.chave) condicoes << k + QStringLiteral(" = ?");
            // The key values follow the SET values, as the placeholders do. They are the old ones,
            // so an edit that changes a key column still finds its row.
            valores << m_chaveAtual;
            m_dados.Executa(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(m_def.tabela, nomes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))),
                valores);
        }
    }
    // Reached only when the statement raised no error. The key is taken from the row as posted and
    // not read back from the database, so a new row must hold its key columns by then.
    m_chaveAtual.clear();
    for (const QString& k : m_def.chave) m_chaveAtual << m_linha.value(k);
    m_anterior.clear();
    m_estado = TEstadoConjunto::dsBrowse;
    Calcula();
    if (AposPostar) AposPostar(*this);
}

void TEditorRegistro::Cancelar()
{
    // Called while the edited values are still in the row, so the hook can look at them.
    if (AntesCancelar && EmEdicao()) AntesCancelar(*this);
    // An edit goes back to the row as it was read and keeps its key; a cancelled insert leaves no
    // row at all, since Inserir had already cleared the key.
    if (m_estado == TEstadoConjunto::dsEdit)
        m_linha = m_anterior;
    else if (m_estado == TEstadoConjunto::dsInsert)
        m_linha.clear();
    m_anterior.clear();
    m_estado = TEstadoConjunto::dsBrowse;
}

void TEditorRegistro::Excluir()
{
    // A row being inserted is not in the database yet, so dropping it is enough and the delete
    // hooks are not called.
    if (m_estado == TEstadoConjunto::dsInsert) {
        Cancelar();
        return;
    }
    // Restores the stored values first, so AntesExcluir judges the row as it was read and not half
    // edited.
    if (m_estado == TEstadoConjunto::dsEdit) Cancelar();
    if (m_chaveAtual.isEmpty()) throw EDados("nenhum registro para excluir");
    if (AntesExcluir) AntesExcluir(*this);
    QStringList condicoes;
    for (const QString& k : m_def.chave) condicoes << k + QStringLiteral(" = ?");
    m_dados.Executa(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_def.tabela, condicoes.join(QStringLiteral(" AND "))),
        m_chaveAtual);
    // The row is dropped only after the delete succeeded, and AposExcluir then runs with no row
    // held.
    m_linha.clear();
    m_chaveAtual.clear();
    if (AposExcluir) AposExcluir(*this);
}
