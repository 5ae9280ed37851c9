/*
 * Builds a Sintegra file for one company and one period: it queries purchases, NF-e and NFC-e,
 * turns the rows into fixed-width records and saves them as text. Executar drives the run:
 * GerarLinhas produces the lines in memory, then Salvar writes them in one go, and a failure in
 * either ends in an error dialog. Each Gera method runs one selection, fills one record struct per
 * row, counts it in m_contagens and hands the batch to Adicionar, which feeds both m_linhas and
 * the screen. The order of those calls is the order of the file, and record 90 has to come last
 * because it reads the counters. GerarLinhas must also set m_empresa before the selections, since
 * they bind it as a parameter.
 */
#include "backoffice/fiscalfiles/sintegra/GeracaoSintegra.h"

#include "common/base/FiscTexto.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// The rows of a selection read by column name. The names are looked up once: asking the driver
// for a row's description at every value costs more than the whole selection.
class TLeitor
{
public:
    // Takes a query that has already been executed, because its column description is read here.
    // The body uses m_q, as q has been moved from by then.
    explicit TLeitor(QSqlQuery q) : m_q(std::move(q))
    {
        const QSqlRecord r = m_q.record();
        // Names are stored in upper case and looked up exactly as given, so callers must pass
        // upper-case names. If a selection returned the same name twice, the later column would
        // win.
        for (int i = 0; i < r.count(); ++i) m_indices.insert(r.fieldName(i).toUpper(), i);
    }
    bool next() { return m_q.next(); }
    // Valid only after next() returned true. An unknown column raises an error instead of giving
    // an empty value, so a renamed alias stops the run rather than writing blanks into the file.
    QVariant value(const char* coluna) const
    {
        const auto it = m_indices.constFind(QLatin1String(coluna));
        if (it == m_indices.constEnd())
            throw ESintegra(QStringLiteral("Coluna %1 ausente na seleção").arg(QLatin1String(coluna)));
        return m_q.value(*it);
    }

private:
    QSqlQuery m_q;
    QHash<QString, int> m_indices;
};

QString Texto(const TLeitor& q, const char* coluna) { return q.value(coluna).toString(); }
Currency Valor(const TLeitor& q, const char* coluna) { return Currency::fromVariant(q.value(coluna)); }
// A null or unreadable date comes back as an invalid QDate, which the record writers refuse when
// the field needs a date.
QDate Data(const TLeitor& q, const char* coluna) { return q.value(coluna).toDate(); }

// Characters 2 to 4 of the CFOP are "102" (1102, 2102, 5102, 6102).
bool Cfop102(const QString& cfop) { return cfop.trimmed().mid(1, 3) == QLatin1String("102"); }

// Cut-off date for Gera75 when no inventory is asked. Its inventory branches compare with "up to
// this date", so they find nothing unless a document is dated that early.
const QString kDataVazia = QStringLiteral("1001-01-01");

// --- The selections. Parameters: ? in the order each statement lists them. ------------------

// Purchases of records 50 and 54: DT1, DT2, EMPRESA.
const char* const kCompras50 =
    " FROM COMPRA C JOIN COMPRA_ITENS I ON I.FK_COMPRA = C.ID"
    " LEFT JOIN PESSOA P ON P.CODIGO = C.FORNECEDOR"
    " WHERE C.DTENTRADA BETWEEN ? AND ? AND C.STATUS = 'F' AND C.MODELO = '55'"
    " AND COALESCE(C.SERIE, '') <> '920' AND C.EMPRESA = ?";
// NF-e of records 50 and 54 with entry or exit CFOPs: DT1, DT2, EMPRESA.
QString NFe50(const char* tipo)
{
    // Starts at FROM, so a caller puts its own select list in front and may use the aliases N, D,
    // F and P. Series '920' is left out because Gera61 and Gera61R report it; the COALESCE keeps
    // notes whose series is null, which a bare <> would drop. An item whose CFOP has no row in the
    // CFOP table drops out through the inner join, while a note without a matching person stays,
    // with null P columns.
    return QStringLiteral(" FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO"
                          " JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(11)) = TRIM(D.CFOP)"
                          " LEFT JOIN PESSOA P ON P.CODIGO = N.ID_CLIENTE"
                          " WHERE N.DATA_EMISSAO BETWEEN ? AND ? AND N.SITUACAO = '2'"
                          " AND COALESCE(N.SERIE, '') <> '920' AND N.FKEMPRESA = ? AND F.TIPO = '%1'")
        .arg(QLatin1String(tipo));
}
} // namespace

// tela may be null: the run then works without a screen, and for that reason each use of m_tela is
// tested first.
TGeracaoSintegra::TGeracaoSintegra(TDados& dados, ISintegraTela* tela) : m_dados(dados), m_tela(tela)
{
    // The name is joined directly to PastaExe(), so that path has to end with a separator.
    Pasta = m_dados.PastaExe() + QStringLiteral("Sintegra");
}

// ---------------------------------------------------------------------------------------------
// The period

TGeracaoSintegra::TPeriodo TGeracaoSintegra::ValidarPeriodo(const QString& inicial, const QString& final_,
                                                            const QDate& hoje)
{
    // Reports the first failed check only, and an empty Erro means the period is accepted.
    // Validity is tested first because comparing an invalid date says nothing about the period.
    // For example 31/02/2024 does not parse and stops at the first test, with the focus on the
    // initial date whichever of the two was wrong. A final date equal to today or to the initial
    // date passes.
    TPeriodo p;
    p.DtIni = QDate::fromString(inicial.trimmed(), QStringLiteral("dd/MM/yyyy"));
    p.DtFim = QDate::fromString(final_.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!p.DtIni.isValid() || !p.DtFim.isValid()) {
        p.Erro = QStringLiteral("Intervalo de datas inválido.");
        p.Foco = CampoData::Inicial;
    } else if (p.DtIni > p.DtFim) {
        p.Erro = QStringLiteral("Data Final não pode ser menor que a inicial");
        p.Foco = CampoData::Final;
    } else if (p.DtFim > hoje) {
        p.Erro = QStringLiteral("Data Final não pode ser maior que a data atual");
        p.Foco = CampoData::Final;
    }
    return p;
}

QDate TGeracaoSintegra::InicioMesAnterior(const QDate& hoje)
{
    // addMonths shortens the day where the target month has fewer days, which does no harm as only
    // year and month are kept: 2024-03-31 gives 2024-02-29 and then 2024-02-01. January goes back
    // to December of the year before.
    const QDate d = hoje.addMonths(-1);
    return QDate(d.year(), d.month(), 1);
}

QDate TGeracaoSintegra::FimMesAnterior(const QDate& hoje)
{
    // Going back one day from the first of the current month avoids any table of month lengths:
    // 2024-03-15 gives 2024-03-01, then 2024-02-29.
    return QDate(hoje.year(), hoje.month(), 1).addDays(-1);
}

QDate TGeracaoSintegra::InventarioPadrao(const QDate& hoje)
{
    // The last day of the previous calendar year: any date in 2024 gives 2023-12-31.
    return QDate(hoje.year() - 1, 12, 31);
}

QString TGeracaoSintegra::IEExibida() const
{
    // A registration made only of blanks counts as missing too, since it is trimmed before the
    // test.
    const QString ie = m_dados.Empresa(QStringLiteral("IE")).toString().trimmed();
    return ie.isEmpty() ? QStringLiteral("ISENTO") : ie;
}

// ---------------------------------------------------------------------------------------------
// The run

bool TGeracaoSintegra::Executar(const TOpcoesSintegra& opcoes)
{
    // A call that arrives during a run returns here, before Fim exists, so it neither clears the
    // flag of the running one nor tells the screen that it has finished.
    if (m_rodando) return false;
    m_rodando = true;
    // Clears the flag and closes the run on the screen on both ways out, success and error. It
    // fires when the function returns, after the dialog has been closed, so a second run is still
    // refused while the message is showing.
    struct Fim
    {
        TGeracaoSintegra& g;
        ~Fim()
        {
            // The flag is cleared before the screen is told, so FinalizarGeracao may itself start
            // a new run. That call must not throw: an exception leaving a destructor ends the
            // program.
            g.m_rodando = false;
            if (g.m_tela) g.m_tela->FinalizarGeracao();
        }
    } fim{*this};
    // After a failed run the path is empty, not that of an earlier file.
    m_arquivo.clear();
    try {
        // All lines exist before Salvar touches the disk, so an error in any record leaves the
        // folder as it was. Lines already passed to the screen are not taken back.
        const QStringList linhas = GerarLinhas(opcoes);
        m_arquivo = Salvar(linhas, opcoes.DtIni);
    } catch (const std::exception& e) {
        // The pointer form of dynamic_cast gives null for other exception types instead of
        // throwing; for those the text of what() is read as UTF-8.
        const QString causa = dynamic_cast<const EFiscException*>(&e)
                                  ? static_cast<const EFiscException&>(e).Message()
                                  : QString::fromUtf8(e.what());
        TDialogo::Erro(QStringLiteral("Erro"),
                       QStringLiteral("Erro ao gerar arquivo do sintegra!\nErro: ") + causa);
        return false;
    }
    TDialogo::Informar(QStringLiteral("Informação"), QStringLiteral("Geração concluída"));
    return true;
}

void TGeracaoSintegra::Adicionar(const QStringList& linhas)
{
    // Both receivers get the same batch, so the screen shows the lines in file order. A record
    // type without rows passes an empty list.
    m_linhas += linhas;
    if (m_tela) m_tela->AdicionarLinhas(linhas);
}

QStringList TGeracaoSintegra::GerarLinhas(const TOpcoesSintegra& o)
{
    // Lines and counters live in members, so both are reset here; otherwise a second run on the
    // same object would repeat the earlier lines and add to the earlier counts.
    m_linhas.clear();
    m_contagens = TRegistro90();
    if (m_tela) m_tela->IniciarGeracao();
    m_empresa = m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    auto emp = [this](const char* c) { return m_dados.Empresa(QLatin1String(c)).toString(); };

    TRegistro10 r10;
    r10.CNPJ = emp("CNPJ");
    r10.IE = IEExibida();
    r10.RazaoSocial = emp("RAZAO");
    r10.UF = emp("UF");
    r10.Municipio = emp("CIDADE");
    r10.Fax = emp("FONE");
    r10.CodConvenio = QStringLiteral("3");
    r10.CodNatureza = QStringLiteral("3");
    // Only the first character is kept, so a choice such as "1 - text" is written as "1".
    r10.CodFinalidade = o.Finalidade.left(1);
    r10.DataInicial = o.DtIni;
    r10.DataFinal = o.DtFim;
    Adicionar({GeraRegistro10(r10)});

    TRegistro11 r11;
    r11.Logradouro = emp("ENDERECO");
    r11.Numero = emp("NUMERO");
    r11.Complemento = emp("COMPLEMENTO");
    r11.Bairro = emp("BAIRRO");
    r11.CEP = emp("CEP");
    r11.Contato = emp("RESPONSAVEL_EMPRESA");
    r11.Telefone = emp("FONE");
    Adicionar({GeraRegistro11(r11)});

    // From here the order is that of the record types in the file. Gera75 follows the others as
    // the product table for the codes they mention.
    Gera50(o);
    Gera53(o);
    Gera54(o);
    Gera61(o);
    Gera61R(o);
    Gera74(o);
    Gera75(o);

    // The counters are complete only at this point. The lines of record 90 are not counted in
    // m_contagens.
    m_contagens.CNPJ = emp("CNPJ");
    m_contagens.IE = emp("IE").trimmed();
    Adicionar(GeraRegistro90(m_contagens));
    return m_linhas;
}

void TGeracaoSintegra::Gera50(const TOpcoesSintegra& o)
{
    // The seven placeholders are filled in a single arg call, so inserted text is not searched for
    // placeholders again. The text ends with a comma: the sums must follow directly.
    const QString campos = QStringLiteral(
        " P.CNPJ, P.UF, P.IE, %1 AS DATA, %2 AS MODELO, %3 AS SERIE, %4 AS NUMERO, %5 AS CFOP, %6 AS ALIQ_ICMS, %7 AS SITUACAO,");
    // Takes the same seven columns as the select list, because SQL demands that each column
    // outside a sum be grouped. A column added to one text must be added to the other.
    const QString grupo = QStringLiteral(" GROUP BY P.CNPJ, P.UF, P.IE, %1, %2, %3, %4, %5, %6, %7");
    // 'P' marks the company's NF-e and 'T' the purchases; the mark ends up in the field Emitente.
    // The number is converted to text in the select list only, while the grouping uses the plain
    // column.
    auto nfe = [&](const char* tipo) {
        const QString c = campos.arg(QStringLiteral("N.DATA_EMISSAO"), QStringLiteral("N.MODELO"), QStringLiteral("N.SERIE"),
                                     QStringLiteral("CAST(N.NUMERO AS VARCHAR(15))"), QStringLiteral("D.CFOP"),
                                     QStringLiteral("D.ALIQ_ICMS"), QStringLiteral("N.SITUACAO"));
        return QStringLiteral("SELECT 'P' AS TABELA,") + c +
               QStringLiteral(" SUM(COALESCE(D.VL_OPERACAO, 0)) AS TOTAL, SUM(COALESCE(D.BASE_ICMS, 0)) AS BASE,"
                              " SUM(COALESCE(D.VALOR_ICMS, 0)) AS VALOR, SUM(COALESCE(D.BASE_ICMS_ST, 0)) AS BASE_ST,"
                              " SUM(COALESCE(D.VALOR_ICMS_ST, 0)) AS VALOR_ST") +
               NFe50(tipo) +
               grupo.arg(QStringLiteral("N.DATA_EMISSAO"), QStringLiteral("N.MODELO"), QStringLiteral("N.SERIE"),
                         QStringLiteral("N.NUMERO"), QStringLiteral("D.CFOP"), QStringLiteral("D.ALIQ_ICMS"),
                         QStringLiteral("N.SITUACAO"));
    };
    // The branches are matched by position and the first one gives the column names, so all three
    // need the same column order. UNION ALL keeps equal rows apart; a plain UNION would merge them
    // and lose their amounts. For purchases the ST value is added to the item value to form TOTAL,
    // while VL_OPERACAO is summed as it stands.
    const QString sql =
        QStringLiteral("SELECT 'T' AS TABELA,") +
        campos.arg(QStringLiteral("C.DTENTRADA"), QStringLiteral("C.MODELO"), QStringLiteral("C.SERIE"),
                   QStringLiteral("C.NR_NOTA"), QStringLiteral("I.CFOP"), QStringLiteral("I.ALIQ_ICMS"),
                   QStringLiteral("C.STATUS")) +
        QStringLiteral(" SUM(COALESCE(I.VL_ITEM, 0)) + SUM(COALESCE(I.VL_ST, 0)) AS TOTAL, SUM(COALESCE(I.BASE_ICMS, 0)) AS BASE,"
                       " SUM(COALESCE(I.VL_ICMS, 0)) AS VALOR, SUM(COALESCE(I.BASE_ST, 0)) AS BASE_ST,"
                       " SUM(COALESCE(I.VL_ST, 0)) AS VALOR_ST") +
        QLatin1String(kCompras50) +
        grupo.arg(QStringLiteral("C.DTENTRADA"), QStringLiteral("C.MODELO"), QStringLiteral("C.SERIE"),
                  QStringLiteral("C.NR_NOTA"), QStringLiteral("I.CFOP"), QStringLiteral("I.ALIQ_ICMS"),
                  QStringLiteral("C.STATUS")) +
        QStringLiteral(" UNION ALL ") + nfe("E") + QStringLiteral(" UNION ALL ") + nfe("S");
    // Three parameters per branch, in the order of the text: purchases, entries, exits. One row
    // stands for one note, CFOP and rate, so a note with items at 18% and 7% under one CFOP gives
    // two records.
    TLeitor q(m_dados.Executa(sql, {o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa}));
    QStringList linhas;
    while (q.next()) {
        TRegistro50 r;
        r.CNPJ = Texto(q, "CNPJ");
        r.UF = Texto(q, "UF");
        const QString ie = Texto(q, "IE").trimmed();
        r.IE = ie.isEmpty() ? QStringLiteral("ISENTO") : ie;
        r.Data = Data(q, "DATA");
        r.Modelo = Texto(q, "MODELO").trimmed();
        r.Serie = Texto(q, "SERIE");
        r.Numero = Texto(q, "NUMERO").trimmed();
        r.CFOP = Texto(q, "CFOP").trimmed();
        r.Emitente = Texto(q, "TABELA").trimmed();
        r.ValorTotal = Valor(q, "TOTAL");
        r.Situacao = QStringLiteral("N");
        const Currency aliq = Valor(q, "ALIQ_ICMS");
        // Only these CFOPs carry base, tax and rate. With CFOP 5102, a total of 100.00 and a rate
        // of 18, Isenta is zero and Aliquota is 18; with a rate of 0 the whole 100.00 goes to
        // Isenta.
        if (Cfop102(r.CFOP)) {
            r.BaseICMS = Valor(q, "BASE");
            r.ValorICMS = Valor(q, "VALOR");
            r.Isenta = aliq > Currency() ? Currency() : r.ValorTotal;
            r.Outras = Valor(q, "VALOR_ST");
            // A negative rate cannot be written; it counts as no rate, as for the exempt part.
            r.Aliquota = aliq > Currency() ? aliq : Currency();
        } else {
            // For other CFOPs the full total goes here, and base, tax, exempt part and rate keep
            // their default.
            r.Outras = r.ValorTotal;
        }
        linhas << GeraRegistro50(r);
        // Counted after the line has been built, so the counter equals the number of lines. A
        // value that does not fit raises ESintegra above and ends the whole run, not just this
        // record.
        ++m_contagens.Qtd50;
    }
    Adicionar(linhas);
}

void TGeracaoSintegra::Gera53(const TOpcoesSintegra& o)
{
    // Restricted to notes with an ST value. Unlike in Gera50 the rate is not part of the grouping,
    // so a note yields one row per CFOP.
    auto nfe = [](const char* tipo) {
        return QStringLiteral(
                   "SELECT 'P' AS TABELA, P.CNPJ, P.UF, P.IE, N.DATA_EMISSAO AS DATA, N.MODELO AS MODELO, N.SERIE AS SERIE,"
                   " CAST(N.NUMERO AS VARCHAR(15)) AS NUMERO, D.CFOP AS CFOP, N.SITUACAO AS SITUACAO,"
                   " SUM(COALESCE(D.BASE_ICMS_ST, 0)) AS BASE, SUM(COALESCE(D.VALOR_ICMS_ST, 0)) AS VALOR"
                   " FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO"
                   " JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(11)) = TRIM(D.CFOP)"
                   " LEFT JOIN PESSOA P ON P.CODIGO = N.ID_CLIENTE"
                   " WHERE N.DATA_EMISSAO BETWEEN ? AND ? AND N.SITUACAO = '2' AND N.VALOR_ICMS_ST > 0"
                   " AND COALESCE(N.SERIE, '') <> '920' AND N.FKEMPRESA = ? AND F.TIPO = '%1'"
                   " GROUP BY P.CNPJ, P.UF, P.IE, N.DATA_EMISSAO, N.MODELO, N.SERIE, N.NUMERO, D.CFOP, N.SITUACAO")
            .arg(QLatin1String(tipo));
    };
    // Purchases are filtered twice: the note must have a total ST and the item an ST base, so
    // items without one add nothing to the sums.
    const QString sql =
        QStringLiteral("SELECT 'T' AS TABELA, P.CNPJ, P.UF, P.IE, C.DTENTRADA AS DATA, C.MODELO AS MODELO, C.SERIE AS SERIE,"
                       " C.NR_NOTA AS NUMERO, I.CFOP AS CFOP, C.STATUS AS SITUACAO,"
                       " SUM(COALESCE(I.BASE_ST, 0)) AS BASE, SUM(COALESCE(I.VL_ST, 0)) AS VALOR"
                       " FROM COMPRA C JOIN COMPRA_ITENS I ON I.FK_COMPRA = C.ID"
                       " LEFT JOIN PESSOA P ON P.CODIGO = C.FORNECEDOR"
                       " WHERE C.DTENTRADA BETWEEN ? AND ? AND C.STATUS = 'F' AND C.MODELO = '55' AND C.TOTAL_ST > 0"
                       " AND I.BASE_ST > 0 AND COALESCE(C.SERIE, '') <> '920' AND C.EMPRESA = ?"
                       " GROUP BY P.CNPJ, P.UF, P.IE, C.DTENTRADA, C.MODELO, C.SERIE, C.NR_NOTA, I.CFOP, C.STATUS") +
        QStringLiteral(" UNION ALL ") + nfe("E") + QStringLiteral(" UNION ALL ") + nfe("S");
    TLeitor q(m_dados.Executa(sql, {o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa}));
    QStringList linhas;
    while (q.next()) {
        TRegistro53 r;
        r.CNPJ = Texto(q, "CNPJ");
        r.IE = Texto(q, "IE");
        r.UF = Texto(q, "UF");
        r.Data = Data(q, "DATA");
        r.Modelo = Texto(q, "MODELO").trimmed();
        r.Serie = Texto(q, "SERIE");
        r.Numero = Texto(q, "NUMERO").trimmed();
        r.CFOP = Texto(q, "CFOP").trimmed();
        r.Emitente = Texto(q, "TABELA").trimmed();
        // Despesas and CodAntecipacao are not set and go to the writer with their defaults.
        r.BaseST = Valor(q, "BASE");
        r.ICMSRetido = Valor(q, "VALOR");
        r.Situacao = QStringLiteral("N");
        linhas << GeraRegistro53(r);
        ++m_contagens.Qtd53;
    }
    Adicionar(linhas);
}

void TGeracaoSintegra::Gera54(const TOpcoesSintegra& o)
{
    // The selection has to match the purchase branch column by column. VALOR_ST is a constant zero
    // here, which keeps the position filled and makes the sum at the end of Gera54 leave NF-e
    // values unchanged.
    auto nfe = [](const char* tipo) {
        return QStringLiteral("SELECT N.DATA_EMISSAO AS DATA, P.CNPJ, N.MODELO AS MODELO, N.SERIE AS SERIE,"
                              " CAST(N.NUMERO AS VARCHAR(15)) AS NUMERO, D.CFOP AS CFOP, D.CST AS CST, D.CSOSN AS CSOSN,"
                              " D.ITEM AS ITEM, D.ID_PRODUTO AS PRODUTO, D.QTD AS QTD, D.VL_OPERACAO AS VALOR,"
                              " D.DESCONTO AS DESCONTO, D.BASE_ICMS AS BASE_ICMS, D.BASE_ICMS_ST AS BASE_ST,"
                              " CAST(0 AS NUMERIC(15,2)) AS VALOR_ST, D.VALOR_IPI AS VALOR_IPI, D.ALIQ_ICMS AS ALIQ_ICMS,"
                              " LPAD(CAST(N.NUMERO AS VARCHAR(15)), 15, '0') AS ORDEM") +
               NFe50(tipo);
    };
    // The final ORDER BY counts columns: 1 is the date, 19 is ORDEM and 9 is the item, so
    // inserting a column means renumbering it. ORDEM is the note number padded with zeros, because
    // as plain text "10" would sort before "9", while "000000000000009" comes before
    // "000000000000010".
    const QString sql =
        QStringLiteral("SELECT C.DTENTRADA AS DATA, P.CNPJ, C.MODELO AS MODELO, C.SERIE AS SERIE, C.NR_NOTA AS NUMERO,"
                       " I.CFOP AS CFOP, I.CST_ICM AS CST, I.CSOSN AS CSOSN, I.ITEM AS ITEM, I.FK_PRODUTO AS PRODUTO,"
                       " I.QTD AS QTD, I.VL_ITEM AS VALOR, I.DESCONTO AS DESCONTO, I.BASE_ICMS AS BASE_ICMS,"
                       " I.BASE_ST AS BASE_ST, I.VL_ST AS VALOR_ST, I.VL_IPI AS VALOR_IPI, I.ALIQ_ICMS AS ALIQ_ICMS,"
                       " LPAD(TRIM(C.NR_NOTA), 15, '0') AS ORDEM") +
        QLatin1String(kCompras50) + QStringLiteral(" UNION ALL ") + nfe("E") + QStringLiteral(" UNION ALL ") + nfe("S") +
        QStringLiteral(" ORDER BY 1, 19, 9");
    TLeitor q(m_dados.Executa(sql, {o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa}));
    QStringList linhas;
    while (q.next()) {
        TRegistro54 r;
        r.CNPJ = Texto(q, "CNPJ");
        r.Modelo = Texto(q, "MODELO").trimmed();
        r.Serie = Texto(q, "SERIE");
        r.Numero = Texto(q, "NUMERO").trimmed();
        r.CFOP = Texto(q, "CFOP").trimmed();
        r.CST = Texto(q, "CST").trimmed();
        r.CSOSN = Texto(q, "CSOSN").trimmed();
        r.Item = Texto(q, "ITEM");
        r.CodProduto = Texto(q, "PRODUTO");
        r.Quantidade = Valor(q, "QTD");
        r.Desconto = Valor(q, "DESCONTO");
        r.BaseST = Valor(q, "BASE_ST");
        r.ValorIPI = Valor(q, "VALOR_IPI");
        const Currency valor = Valor(q, "VALOR");
        // The order of the tests matters, as 2102 fits the first two and must take the first. A
        // purchase item of 100.00 with 12.50 of ST is written as 100.00 under CFOP 2403, but as
        // 112.50 under 1403. Base and rate are filled in the first case only.
        if (Cfop102(r.CFOP)) {
            r.ValorProduto = valor;
            r.BaseICMS = Valor(q, "BASE_ICMS");
            r.Aliquota = Valor(q, "ALIQ_ICMS");
        } else if (r.CFOP.startsWith(QLatin1Char('2'))) {
            r.ValorProduto = valor;
        } else {
            r.ValorProduto = valor + Valor(q, "VALOR_ST");
        }
        linhas << GeraRegistro54(r);
        ++m_contagens.Qtd54;
    }
    Adicionar(linhas);
}

void TGeracaoSintegra::Gera61(const TOpcoesSintegra& o)
{
    // Joins the NFC-e with the NF-e of series '920', the ones left out of records 50, 53 and 54.
    // The number range covers the notes of one date, model, series and rate, so ranges may
    // overlap: with rate 18 on notes 10 and 14 and rate 7 on note 12, the rows read 10 to 14 and
    // 12 to 12.
    const QString sql = QStringLiteral(
        "SELECT M.DATA_EMISSAO AS DATA_EMISSAO, M.MODELO AS MODELO, M.SERIE AS SERIE, D.ALIQ_ICMS AS ALIQ_ICMS,"
        " MIN(M.NUMERO) AS MENOR_NUMERO, MAX(M.NUMERO) AS MAIOR_NUMERO, SUM(COALESCE(D.TOTAL, 0)) AS TOTAL,"
        " SUM(COALESCE(D.BASE_ICMS, 0)) AS BASE, SUM(COALESCE(D.VALOR_ICMS, 0)) AS VALOR"
        " FROM NFCE_MASTER M JOIN NFCE_DETALHE D ON D.FKVENDA = M.CODIGO"
        " WHERE M.DATA_EMISSAO BETWEEN ? AND ? AND M.SITUACAO = 'T' AND M.FKEMPRESA = ?"
        " GROUP BY M.DATA_EMISSAO, M.MODELO, M.SERIE, D.ALIQ_ICMS"
        " UNION ALL"
        " SELECT N.DATA_EMISSAO, N.MODELO, N.SERIE, D.ALIQ_ICMS, MIN(N.NUMERO), MAX(N.NUMERO),"
        " SUM(COALESCE(D.VL_OPERACAO, 0)), SUM(COALESCE(D.BASE_ICMS, 0)), SUM(COALESCE(D.VALOR_ICMS, 0))"
        " FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO"
        " WHERE N.DATA_EMISSAO BETWEEN ? AND ? AND N.SITUACAO = '2' AND N.SERIE = '920' AND N.FKEMPRESA = ?"
        " GROUP BY N.DATA_EMISSAO, N.MODELO, N.SERIE, D.ALIQ_ICMS");
    TLeitor q(m_dados.Executa(sql, {o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa}));
    QStringList linhas;
    while (q.next()) {
        TRegistro61 r;
        r.Modelo = Texto(q, "MODELO").trimmed();
        // The series field is fixed, and the stored series goes to the subseries instead. Isenta
        // and Outras stay at their default.
        r.Serie = QStringLiteral("D");
        r.Subserie = Texto(q, "SERIE").trimmed();
        r.Data = Data(q, "DATA_EMISSAO");
        r.NumeroInicial = Texto(q, "MENOR_NUMERO");
        r.NumeroFinal = Texto(q, "MAIOR_NUMERO");
        r.ValorTotal = Valor(q, "TOTAL");
        r.BaseICMS = Valor(q, "BASE");
        r.ValorICMS = Valor(q, "VALOR");
        r.Aliquota = Valor(q, "ALIQ_ICMS");
        linhas << GeraRegistro61(r);
        ++m_contagens.Qtd61;
    }
    Adicionar(linhas);
}

void TGeracaoSintegra::Gera61R(const TOpcoesSintegra& o)
{
    // Reads the same documents as Gera61, grouped by product in place of model and series. The
    // gross value comes from VALOR_ITEM for NFC-e and from TOTAL for NF-e.
    const QString sql = QStringLiteral(
        "SELECT M.DATA_EMISSAO AS DATA_EMISSAO, D.ID_PRODUTO AS ID_PRODUTO, D.ALIQ_ICMS AS ALIQ_ICMS,"
        " SUM(COALESCE(D.QTD, 0)) AS QTD, SUM(COALESCE(D.VALOR_ITEM, 0)) AS VALOR, SUM(COALESCE(D.BASE_ICMS, 0)) AS BASE"
        " FROM NFCE_MASTER M JOIN NFCE_DETALHE D ON D.FKVENDA = M.CODIGO"
        " WHERE M.DATA_EMISSAO BETWEEN ? AND ? AND M.SITUACAO = 'T' AND M.FKEMPRESA = ?"
        " GROUP BY M.DATA_EMISSAO, D.ID_PRODUTO, D.ALIQ_ICMS"
        " UNION ALL"
        " SELECT N.DATA_EMISSAO, D.ID_PRODUTO, D.ALIQ_ICMS, SUM(COALESCE(D.QTD, 0)), SUM(COALESCE(D.TOTAL, 0)),"
        " SUM(COALESCE(D.BASE_ICMS, 0))"
        " FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO"
        " WHERE N.DATA_EMISSAO BETWEEN ? AND ? AND N.SITUACAO = '2' AND N.SERIE = '920' AND N.FKEMPRESA = ?"
        " GROUP BY N.DATA_EMISSAO, D.ID_PRODUTO, D.ALIQ_ICMS");
    TLeitor q(m_dados.Executa(sql, {o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa}));
    QStringList linhas;
    while (q.next()) {
        TRegistro61R r;
        // In Qt formats "MM" is the month and "mm" the minutes, so the capitals matter: 2024-03-05
        // gives "032024".
        r.MesAno = Data(q, "DATA_EMISSAO").toString(QStringLiteral("MMyyyy"));
        r.CodProduto = Texto(q, "ID_PRODUTO");
        r.Quantidade = Valor(q, "QTD");
        r.ValorBruto = Valor(q, "VALOR");
        r.BaseICMS = Valor(q, "BASE");
        r.Aliquota = Valor(q, "ALIQ_ICMS");
        linhas << GeraRegistro61R(r);
        ++m_contagens.Qtd61R;
    }
    Adicionar(linhas);
}

void TGeracaoSintegra::Gera74(const TOpcoesSintegra& o)
{
    if (!o.Inventario) return; // no inventory asked: no record 74
    // Checked only when an inventory is wanted; without one the date may be left empty.
    if (!o.DtInventario.isValid()) throw ESintegra(QStringLiteral("Data do inventário inválida."));
    // The stock is worked out from the documents up to the inventory date, not from those of the
    // period. Purchases and entries fill QE, sales and exits fill QS: 10 bought, 5 entered and 12
    // sold leave a balance of 3. UNION ALL is essential, since two equal movements of a product
    // would otherwise count once. HAVING drops products with a zero or negative balance, and a
    // negative quantity could not be written anyway.
    const QString sql = QStringLiteral(
        "SELECT X.PRODUTO AS FK_PRODUTO, PR.DESCRICAO AS DESCRICAO, PR.PR_CUSTO AS PR_CUSTO,"
        " SUM(X.QE) AS QTDE, SUM(X.QS) AS QTDS, SUM(X.QE) - SUM(X.QS) AS SALDO"
        " FROM ("
        " SELECT I.FK_PRODUTO AS PRODUTO, CAST(COALESCE(I.E_MEDIO, 0) AS NUMERIC(18,3)) AS QE, CAST(0 AS NUMERIC(18,3)) AS QS"
        " FROM COMPRA C JOIN COMPRA_ITENS I ON I.FK_COMPRA = C.ID"
        " WHERE C.EHFISCAL = 'S' AND C.STATUS = 'F' AND C.DTENTRADA <= ? AND C.EMPRESA = ?"
        " UNION ALL"
        " SELECT D.ID_PRODUTO, CAST(COALESCE(D.QTD, 0) AS NUMERIC(18,3)), CAST(0 AS NUMERIC(18,3))"
        " FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(11)) = TRIM(D.CFOP)"
        " WHERE N.MOVIMENTO = 'E' AND N.SITUACAO = '2' AND F.MOV_ES = 'S' AND N.DATA_EMISSAO < ? AND N.FKEMPRESA = ?"
        " UNION ALL"
        " SELECT D.ID_PRODUTO, CAST(0 AS NUMERIC(18,3)), CAST(COALESCE(D.QTD, 0) AS NUMERIC(18,3))"
        " FROM NFCE_MASTER M JOIN NFCE_DETALHE D ON D.FKVENDA = M.CODIGO"
        " WHERE M.SITUACAO = 'T' AND M.DATA_EMISSAO <= ? AND M.FKEMPRESA = ?"
        " UNION ALL"
        " SELECT D.ID_PRODUTO, CAST(0 AS NUMERIC(18,3)), CAST(COALESCE(D.QTD, 0) AS NUMERIC(18,3))"
        " FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(11)) = TRIM(D.CFOP)"
        " WHERE N.MOVIMENTO = 'S' AND N.SITUACAO = '2' AND F.MOV_ES = 'S' AND N.DATA_EMISSAO <= ? AND N.FKEMPRESA = ?"
        ") X JOIN PRODUTO PR ON PR.CODIGO = X.PRODUTO"
        " GROUP BY X.PRODUTO, PR.DESCRICAO, PR.PR_CUSTO"
        " HAVING SUM(X.QE) - SUM(X.QS) > 0"
        " ORDER BY PR.DESCRICAO");
    const QDate d = o.DtInventario;
    // One pair of date and company for each of the four branches.
    TLeitor q(m_dados.Executa(sql, {d, m_empresa, d, m_empresa, d, m_empresa, d, m_empresa}));
    const QString uf = m_dados.Empresa(QStringLiteral("UF")).toString();
    QStringList linhas;
    while (q.next()) {
        TRegistro74 r;
        r.CodProduto = q.value("FK_PRODUTO").toLongLong();
        r.CodPosse = QStringLiteral("1");
        r.CNPJPossuidor = QStringLiteral("0");
        r.UFPossuidor = uf;
        r.Quantidade = Valor(q, "SALDO");
        r.Valor = ValorRegistro74(Valor(q, "PR_CUSTO"), r.Quantidade);
        r.Data = d;
        linhas << GeraRegistro74(r);
        ++m_contagens.Qtd74;
    }
    Adicionar(linhas);
}

void TGeracaoSintegra::Gera75(const TOpcoesSintegra& o)
{
    const QVariant data = o.Inventario ? QVariant(o.DtInventario) : QVariant(QDate::fromString(kDataVazia, Qt::ISODate));
    // Collects the products of the document selections and of the inventory. Here the plain UNION
    // is wanted: it removes duplicates, so a product found in several branches gets one record.
    // When a selection of another record type is widened, the matching branch here must follow, or
    // codes would appear in the file without their product record.
    const QString sql = QStringLiteral(
        "SELECT PR.CODIGO AS CODIGO, PR.DESCRICAO AS DESCRICAO, PR.UNIDADE AS UNIDADE, PR.NCM AS NCM FROM ("
        " SELECT I.FK_PRODUTO AS PRODUTO") + QLatin1String(kCompras50) +
        QStringLiteral(
        " UNION SELECT D.ID_PRODUTO FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO"
        " JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(11)) = TRIM(D.CFOP)"
        " WHERE N.DATA_EMISSAO BETWEEN ? AND ? AND N.SITUACAO = '2' AND COALESCE(N.SERIE, '') <> '920'"
        " AND N.FKEMPRESA = ? AND F.TIPO IN ('E', 'S')"
        " UNION SELECT I.FK_PRODUTO FROM COMPRA C JOIN COMPRA_ITENS I ON I.FK_COMPRA = C.ID"
        " WHERE C.EHFISCAL = 'S' AND C.STATUS = 'F' AND C.DTENTRADA <= ? AND C.EMPRESA = ?"
        " UNION SELECT D.ID_PRODUTO FROM NFCE_MASTER M JOIN NFCE_DETALHE D ON D.FKVENDA = M.CODIGO"
        " WHERE M.SITUACAO = 'T' AND M.DATA_EMISSAO <= ? AND M.FKEMPRESA = ?"
        " UNION SELECT D.ID_PRODUTO FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO"
        " JOIN CFOP F ON CAST(F.CODIGO AS VARCHAR(11)) = TRIM(D.CFOP)"
        " WHERE N.SITUACAO = '2' AND F.MOV_ES = 'S' AND N.FKEMPRESA = ?"
        " AND ((N.MOVIMENTO = 'S' AND N.DATA_EMISSAO < ?) OR (N.MOVIMENTO = 'E' AND N.DATA_EMISSAO <= ?))"
        " UNION SELECT D.ID_PRODUTO FROM NFCE_MASTER M JOIN NFCE_DETALHE D ON D.FKVENDA = M.CODIGO"
        " WHERE M.DATA_EMISSAO BETWEEN ? AND ? AND M.SITUACAO = 'T' AND M.FKEMPRESA = ?"
        " UNION SELECT D.ID_PRODUTO FROM NFE_MASTER N JOIN NFE_DETALHE D ON D.FKNFE = N.CODIGO"
        " WHERE N.DATA_EMISSAO BETWEEN ? AND ? AND N.SITUACAO = '2' AND N.SERIE = '920' AND N.FKEMPRESA = ?"
        ") X JOIN PRODUTO PR ON PR.CODIGO = X.PRODUTO"
        " ORDER BY PR.CODIGO");
    // Seven branches, nineteen values, bound purely by position. The fifth branch differs from the
    // rest: it takes the company first and then the inventory date twice.
    TLeitor q(m_dados.Executa(sql, {o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim, m_empresa, data, m_empresa, data,
                                        m_empresa, m_empresa, data, data, o.DtIni, o.DtFim, m_empresa, o.DtIni, o.DtFim,
                                        m_empresa}));
    QStringList linhas;
    while (q.next()) {
        TRegistro75 r;
        r.CodProduto = Texto(q, "CODIGO");
        r.NCM = Texto(q, "NCM");
        r.Descricao = Texto(q, "DESCRICAO");
        r.Unidade = Texto(q, "UNIDADE");
        // The period of the run serves as validity for each product. The rates, Reducao and BaseST
        // are not set and keep their defaults.
        r.DataInicial = o.DtIni;
        r.DataFinal = o.DtFim;
        linhas << GeraRegistro75(r);
        ++m_contagens.Qtd75;
    }
    Adicionar(linhas);
}

// ---------------------------------------------------------------------------------------------
// The file

QString TGeracaoSintegra::Salvar(const QStringList& linhas, const QDate& dtIni) const
{
    QDir pasta(Pasta);
    // mkpath also creates missing parent folders. The folder is tested again at each save, so it
    // may be deleted between runs.
    if (!pasta.exists() && !QDir().mkpath(Pasta))
        throw ESintegra(QStringLiteral("Não foi possível criar a pasta %1").arg(Pasta));
    const QString caminho = pasta.filePath(NomeArquivo(dtIni));
    QByteArray bytes;
    for (const QString& l : linhas) {
        // CP1252 stores a character in one byte, so a record of 126 characters keeps its width on
        // disk; in UTF-8 a letter such as "Ç" would take two bytes and shift the fields after it.
        bytes += FiscTexto::ParaCP1252(l);
        // The last line gets its line break as well.
        bytes += "\r\n";
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed save
    // leaves an earlier file of the same name intact.
    QSaveFile f(caminho);
    // The chain stops at the first step that fails. Comparing the size catches a short write as
    // well as the -1 of a failed one.
    const bool escrito = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    TPontosDeFalha::Passar("sintegra.salvar.escrito"); // the whole text in the temporary file, not yet renamed
    // Without a complete write commit is not called, and the temporary file is discarded when f
    // goes out of scope.
    if (!escrito || !f.commit())
        throw ESintegra(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString()));
    // Executar keeps this absolute path in m_arquivo, so it stays usable if the working directory
    // changes.
    return QFileInfo(caminho).absoluteFilePath();
}
