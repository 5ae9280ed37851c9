// F7: the receipt list of the period and the checks of receipts whose items disagree with them.
#include "backoffice/nfce/GestaoNFCe.h"

#include "backoffice/nfce/GestaoNFCeInterno.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "fiscal/print/relatorio/RLDestino.h"

#include <QDir>

using namespace uGestaoNFCe;

namespace {

// Selects the filter by tab. Another mode text, such as the "EMAIL" of GerarListaPDF, selects the
// fixed set of statuses.
const QString kModoRelatorio = QStringLiteral("RELATORIO");

// The kept texts of the three parts; the marker is replaced before every opening.
const QString vSql1 = QStringLiteral(
    "SELECT NM.SITUACAO, NM.DATA_EMISSAO, SUM(ND.TOTAL) AS TOTAL FROM NFCE_MASTER NM "
    "LEFT JOIN NFCE_DETALHE ND ON ND.FKVENDA = NM.CODIGO "
    "WHERE /*pSituacao*/ NM.DATA_EMISSAO BETWEEN ? AND ? AND NM.FKEMPRESA = ? "
    "GROUP BY NM.SITUACAO, NM.DATA_EMISSAO ORDER BY NM.SITUACAO, NM.DATA_EMISSAO");
// Grouping by CODIGO gives one row per receipt. The left join keeps a receipt without items, with
// a null sum.
const QString vSql2 = QStringLiteral(
    "SELECT NM.CODIGO, NM.NUMERO, NM.DATA_EMISSAO, NM.CHAVE, NM.PROTOCOLO, NM.SITUACAO, SUM(ND.TOTAL) AS TOTAL "
    "FROM NFCE_MASTER NM LEFT JOIN NFCE_DETALHE ND ON ND.FKVENDA = NM.CODIGO "
    "WHERE /*pSituacao*/ NM.DATA_EMISSAO BETWEEN ? AND ? AND NM.FKEMPRESA = ? "
    "GROUP BY NM.CODIGO, NM.NUMERO, NM.DATA_EMISSAO, NM.CHAVE, NM.PROTOCOLO, NM.SITUACAO "
    "ORDER BY NM.SITUACAO, NM.DATA_EMISSAO, NM.NUMERO");
// CST and CSOSN come from the product's present registration, not from the item, so editing a
// product changes the report of past periods. Here the marker stands after the three bound values,
// unlike in the other two texts.
const QString vsql3 = QStringLiteral(
    "SELECT P.CSTICMS AS CST, P.CSOSN, SUM(VD.TOTAL) AS TOTAL FROM NFCE_DETALHE VD "
    "LEFT JOIN NFCE_MASTER VM ON VM.CODIGO = VD.FKVENDA LEFT JOIN PRODUTO P ON P.CODIGO = VD.ID_PRODUTO "
    "WHERE VM.DATA_EMISSAO BETWEEN ? AND ? AND VM.FKEMPRESA = ? /*where*/ "
    "GROUP BY P.CSTICMS, P.CSOSN ORDER BY P.CSTICMS, P.CSOSN");

// Year and month for file names: 15 March 2024 gives "202403".
QString mes(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMM"));
}

} // namespace

// The result must fit where the marker stands. The summary and detail texts need the condition
// first and AND after it, with alias NM; the taxation text needs AND first, with alias VM.
QString TGestaoNFCe::CondicaoSituacao(const QString& AModo, int aba, bool tributacao)
{
    if (AModo == kModoRelatorio) {
        const auto abas = uFiltroNFCe::Abas();
        // A tab outside the list falls back to the first one instead of reading past the end.
        const int i = aba >= 0 && aba < int(abas.size()) ? aba : 0;
        // The letter comes from the table of tabs and is written into the text, which leaves the
        // same three values to bind in every mode.
        const QString letra = QString::fromLatin1(abas[size_t(i)].situacao);
        return tributacao ? QStringLiteral(" AND VM.SITUACAO = '%1'").arg(letra)
                          : QStringLiteral(" NM.SITUACAO = '%1' AND ").arg(letra);
    }
    // The selected tab plays no part here.
    return tributacao ? QStringLiteral(" AND VM.SITUACAO IN ('T','I','C')")
                      : QStringLiteral(" NM.SITUACAO IN ('T','I','C') AND");
}

namespace {

// The period and the company, bound in the order of the statements; an invalid date stops.
QVariantList periodo(const uFiltroNFCe::TFiltroNFCe& f, int empresa)
{
    if (!f.inicio.isValid() || !f.fim.isValid()) throw ENFCeGestao(QStringLiteral("Data inválida."));
    // Dates first, company last, as the three report texts ask for them. The two divergence
    // queries ask for the company first and therefore pass p[2], p[0], p[1].
    return {f.inicio, f.fim, empresa};
}

} // namespace

QVector<TResumoRelNFCe> TGestaoNFCe::AbrirRelatorioResumo(const QString& AModo)
{
    QString sql = vSql1;
    // The marker is a valid SQL comment, so a missed replacement would raise no error; the
    // statement would simply list receipts of every status.
    sql.replace(QStringLiteral("/*pSituacao*/"), CondicaoSituacao(AModo, Filtro.aba, false));
    QSqlQuery q = Executa(m_dados.Conexao(), sql, periodo(Filtro, m_dados.idEmpresa));
    QVector<TResumoRelNFCe> r;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        TResumoRelNFCe x;
        x.Situacao = Texto(rec, "SITUACAO");
        x.VirtualSituacao = uRelListaNFCe::TextoSituacao(x.Situacao);
        x.DataEmissao = rec.value(QStringLiteral("DATA_EMISSAO")).toDate();
        x.Total = Dinheiro(rec, "TOTAL");
        r.push_back(x);
    }
    return r;
}

// Sums the same item totals under the same conditions as the summary, but per receipt, so both
// parts add up to the same amount while Filtro and the rows stay unchanged.
QVector<TDetalheRelNFCe> TGestaoNFCe::AbrirRelatorioDetalhe(const QString& AModo)
{
    QString sql = vSql2;
    sql.replace(QStringLiteral("/*pSituacao*/"), CondicaoSituacao(AModo, Filtro.aba, false));
    QSqlQuery q = Executa(m_dados.Conexao(), sql, periodo(Filtro, m_dados.idEmpresa));
    QVector<TDetalheRelNFCe> r;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        TDetalheRelNFCe x;
        x.Numero = Inteiro(rec, "NUMERO");
        x.DataEmissao = rec.value(QStringLiteral("DATA_EMISSAO")).toDate();
        x.Chave = Texto(rec, "CHAVE");
        x.Protocolo = Texto(rec, "PROTOCOLO");
        x.Situacao = Texto(rec, "SITUACAO");
        x.VirtualSituacao = uRelListaNFCe::TextoSituacao(x.Situacao);
        x.Total = Dinheiro(rec, "TOTAL");
        r.push_back(x);
    }
    return r;
}

QVector<TTributacaoRelNFCe> TGestaoNFCe::AbrirRelatorioTributacao(const QString& AModo)
{
    QString sql = vsql3;
    // The last argument asks for the form that begins with AND, since this marker follows a
    // complete condition.
    sql.replace(QStringLiteral("/*where*/"), CondicaoSituacao(AModo, Filtro.aba, true));
    QSqlQuery q = Executa(m_dados.Conexao(), sql, periodo(Filtro, m_dados.idEmpresa));
    QVector<TTributacaoRelNFCe> r;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        // A null code, as for an item whose product is no longer registered, becomes an empty
        // text.
        r.push_back({Texto(rec, "CST"), Texto(rec, "CSOSN"), Dinheiro(rec, "TOTAL")});
    }
    return r;
}

// Collects everything the report needs in one object, so that the preview, the CSV and the PDF can
// be made from it without reading the database again.
TDadosRelListaNFCe TGestaoNFCe::DadosRelatorio(const QString& AModo)
{
    TDadosRelListaNFCe d;
    // An unknown company gives an empty record, and every field below then reads as empty text.
    const QSqlRecord e = Primeira(m_dados.Conexao(),
                                  QStringLiteral("SELECT FANTASIA, RAZAO, CNPJ, IE, ENDERECO, NUMERO, COMPLEMENTO, "
                                                 "BAIRRO, CIDADE, UF, CEP, FONE, EMAIL FROM EMPRESA WHERE CODIGO = ?"),
                                  {m_dados.idEmpresa});
    TEmpresaRelNFCe& emp = d.Empresa;
    emp.Fantasia = Texto(e, "FANTASIA");
    emp.Razao = Texto(e, "RAZAO");
    emp.Cnpj = Texto(e, "CNPJ");
    emp.Ie = Texto(e, "IE");
    emp.Endereco = Texto(e, "ENDERECO");
    emp.Numero = Texto(e, "NUMERO");
    emp.Complemento = Texto(e, "COMPLEMENTO");
    emp.Bairro = Texto(e, "BAIRRO");
    emp.Cidade = Texto(e, "CIDADE");
    emp.Uf = Texto(e, "UF");
    emp.Cep = Texto(e, "CEP");
    emp.Fone = Texto(e, "FONE");
    emp.Email = Texto(e, "EMAIL");
    d.Inicio = Filtro.inicio;
    d.Fim = Filtro.fim;
    if (AModo == kModoRelatorio) {
        const auto abas = uFiltroNFCe::Abas();
        // The same fallback as in CondicaoSituacao; the two must change together, or the subtitle
        // would name a tab other than the one listed.
        const int i = Filtro.aba >= 0 && Filtro.aba < int(abas.size()) ? Filtro.aba : 0;
        d.Subtitulo = QStringLiteral("NFC-e: ") + QString::fromUtf16(abas[size_t(i)].titulo);
    } else {
        d.Subtitulo = QStringLiteral("NFC-e: transmitidas, inutilizadas e canceladas");
    }
    // Three separate statements, each reading Filtro again, so the filter must not change between
    // them.
    d.Resumo = AbrirRelatorioResumo(AModo);
    d.Detalhe = AbrirRelatorioDetalhe(AModo);
    d.Tributacao = AbrirRelatorioTributacao(AModo);
    return d;
}

// Compares the sum of the items with the receipt's own total and rebuilds the items from its XML
// where they differ. Items of 10.00 and 5.50 under a total of 16.00 are rebuilt; under 15.50 they
// are left alone. Status "I" is left out, while a null status is read as empty and still checked.
void TGestaoNFCe::CorrigirTotaisDivergentes()
{
    const QVariantList p = periodo(Filtro, m_dados.idEmpresa);
    // A receipt without items has a null sum and is not kept.
    QSqlQuery q = Executa(m_dados.Conexao(),
                          QStringLiteral("SELECT NM.CODIGO FROM NFCE_MASTER NM "
                                         "LEFT JOIN NFCE_DETALHE ND ON ND.FKVENDA = NM.CODIGO "
                                         "WHERE NM.FKEMPRESA = ? AND COALESCE(NM.SITUACAO, '') <> 'I' "
                                         "AND NM.DATA_EMISSAO BETWEEN ? AND ? "
                                         "GROUP BY NM.CODIGO, NM.TOTAL HAVING SUM(ND.TOTAL) <> NM.TOTAL "
                                         "ORDER BY NM.CODIGO"),
                          {p[2], p[0], p[1]});
    // The codes are gathered and the cursor closed first, so the query is not still open while the
    // items it reads are being replaced.
    QVector<int> codigos;
    while (q.next()) codigos << Inteiro(q.value(0));
    q.finish();
    // An exception is not caught here: it ends the loop and, under btnRelatorioClick, the report
    // as well.
    for (int codigo : codigos) {
        TLog::Info(kModulo, QStringLiteral("itens refeitos do XML"), QString::number(codigo));
        RecriarItensDoXML(codigo, Xml(codigo));
    }
}

// Reports without changing anything, and only for status "T". Each number is preceded by a line
// break, so 12 and 15 give "\r\n12\r\n15", and no divergence gives an empty text. A receipt
// without items has a null sum and is not listed.
QString TGestaoNFCe::ListarNFCeDivergentes()
{
    const QVariantList p = periodo(Filtro, m_dados.idEmpresa);
    QSqlQuery q = Executa(m_dados.Conexao(),
                          QStringLiteral("SELECT VM.NUMERO FROM NFCE_MASTER VM WHERE VM.FKEMPRESA = ? "
                                         "AND VM.SITUACAO = 'T' AND VM.DATA_EMISSAO BETWEEN ? AND ? "
                                         "AND VM.TOTAL <> (SELECT SUM(ND.TOTAL) FROM NFCE_DETALHE ND "
                                         "WHERE ND.FKVENDA = VM.CODIGO) ORDER BY VM.NUMERO"),
                          {p[2], p[0], p[1]});
    QString r;
    while (q.next()) r += QStringLiteral("\r\n") + q.value(0).toString().trimmed();
    return r;
}

void TGestaoNFCe::btnRelatorioClick()
{
    // Must run before the data is read, because the report totals are sums of the items being
    // corrected.
    CorrigirTotaisDivergentes();
    const TDadosRelListaNFCe d = DadosRelatorio(kModoRelatorio);
    const TRLDocumento documento = uRelListaNFCe::Preparar(d);
    TRLOpcoesImpressao opcoes;
    opcoes.TituloVisualizacao = QStringLiteral("Relação de NFC-e");
    TRLExportacao csv;
    csv.Nome = QStringLiteral("Exportar CSV");
    csv.Filtro = QStringLiteral("Planilha CSV (*.csv)");
    csv.Extensao = QStringLiteral(".csv");
    // Only the month of the start date goes into the name, even when the period covers several
    // months.
    csv.ArquivoSugerido = QStringLiteral("Lista NFC-e") + mes(Filtro.inicio) + QStringLiteral(".csv");
    // The lambda holds its own copy of the data, so the CSV matches the preview even if the filter
    // or the rows change while it is open.
    csv.Gravar = [d](const QString& arquivo) { uRelListaNFCe::GravarCsv(d, arquivo); };
    opcoes.Exportacoes.push_back(std::move(csv));
    TRLFiltroPDF pdf;
    pdf.FileName = QStringLiteral("Lista NFC-e") + mes(Filtro.inicio) + QStringLiteral(".pdf");
    pdf.Info.Titulo = QStringLiteral("Relação de NFC-e");
    TRLDestino::Atual().Visualizar(documento, opcoes, &pdf);
}

// The version without a preview: it writes the PDF and returns its path. Unlike btnRelatorioClick
// it does not correct the items first, so the sums are those of the stored rows.
QString TGestaoNFCe::GerarListaPDF(const QString& pasta)
{
    const TDadosRelListaNFCe d = DadosRelatorio(QStringLiteral("EMAIL"));
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(pasta)) throw ENFCeGestao(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("Lista NFC-e") + mes(Filtro.inicio) + QStringLiteral(".pdf"));
    try {
        uRelListaNFCe::GravarPDF(d, arquivo);
    } catch (const EFiscException& e) {
        // Passed on as the screen's own exception type, with its text kept, so that a caller
        // handles one type for both failures.
        throw ENFCeGestao(e.Message());
    }
    return arquivo;
}
