/*
 * Builds the printable HTML page of one service order and writes it to disk. Gerar asks Montar for
 * the whole page as a string, then picks a free file name in the report folder and returns its
 * path. Montar reads the order into a map, runs the other queries one after another and collects
 * the HTML pieces in a string list that is joined at the end. In both methods an empty result
 * means failure and oMsg carries the text for the user. The style and script constants are tied to
 * the markup through ids, classes and data-l attributes, so a change in one has to be followed in
 * the others.
 */
#include "backoffice/os/lista/PaginaOS.h"
#include "backoffice/os/OSController.h"
#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "common/relatorios/RelatorioHtml.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

namespace {

// The result always starts with "R$ ", so it is never blank. Lines built by ln from a money value
// are therefore printed for zero too, unless the caller tests the amount first.
QString moeda(const Currency& v)
{
    return QStringLiteral("R$ ") + MoedaBr(v);
}

QString dinheiro(const QVariant& v)
{
    return moeda(Currency::fromVariant(v));
}

QString quantidade(const QVariant& v)
{
    return TRelatorioHtml::NumeroBr(Currency::fromVariant(v), 0, 3);
}

// A null or unreadable date gives an empty string, and ln then drops the line. Callers can pass
// optional dates without testing them.
QString data(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString hora(const QVariant& v)
{
    const QTime t = v.toTime();
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// Null and blank both end up as an empty string, so isEmpty() on the result is the one test for
// "not filled in" used throughout the page.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Copies the current record into a map, so the query must already stand on a row. Keys are
// upper-cased because drivers differ in the case they report, and lookups are done with upper-case
// names. When two fields share a name, the later one replaces the earlier.
QVariantMap linhaDe(QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) m.insert(r.fieldName(i).toUpper(), q.value(i));
    return m;
}

// A line of a card: the label, and the value when the trimmed value is not empty (both already HTML).
void ln(QStringList& h, const QString& rotulo, const QString& valorHtml, const QString& classeValor = {})
{
    // Dropping the line here lets Montar list each possible field without a test of its own. The
    // caller must escape plain text first: neither label nor value is escaped here, since both may
    // hold entities such as &ordm;.
    if (valorHtml.trimmed().isEmpty()) return;
    // A space between label and value: pages shown without the flexible layout keep them apart.
    h << QStringLiteral("<div class=\"ln\"><span>") + rotulo + QStringLiteral("</span> <b") +
             (classeValor.isEmpty() ? QString() : QStringLiteral(" class=\"") + classeValor + QStringLiteral("\"")) +
             QStringLiteral(">") + valorHtml + QStringLiteral("</b></div>");
}

// Plain ASCII, because Montar reads it with fromLatin1. The body.t80 rules turn the item table
// into a receipt: the heading row disappears, each cell becomes a block and its data-l text is
// printed before it as "Qtd: ". Cells without data-l, or with nothing inside, are hidden, so an
// item cell must carry data-l, and an empty one must not contain even a space.
const char* const kEstilo =
    "*{box-sizing:border-box}"
    "body{font-family:'Segoe UI',Arial,sans-serif;font-size:13px;color:#1c2833;margin:0;padding:18px}"
    "header{display:flex;justify-content:space-between;align-items:flex-end;border-bottom:3px solid #2c3e50;"
    "padding-bottom:8px;margin-bottom:12px}"
    "h1{font-size:18px;color:#2c3e50;margin:4px 0}"
    ".empresa{font-weight:600}.meta{color:#5d6d7e;font-size:11px}"
    ".osnum{text-align:right}.osnum .n{font-size:26px;font-weight:bold}"
    ".pill{display:inline-block;border-radius:12px;padding:3px 12px;color:#fff;font-weight:bold;font-size:12px}"
    ".cards{display:flex;flex-wrap:wrap;gap:10px}"
    ".card{flex:1 1 300px;min-width:300px;border:1px solid #d5dbe1;border-radius:6px;padding:8px 10px}"
    ".card.full{flex-basis:100%}"
    ".card h3{font-size:11px;text-transform:uppercase;color:#5d6d7e;margin:0 0 6px 0}"
    ".ln{display:flex;justify-content:space-between;gap:10px;padding:2px 0}.ln span{color:#5d6d7e}"
    ".txt{white-space:pre-wrap}.chv{font-size:11px;color:#5d6d7e;word-break:break-all}"
    ".gar{background:#eef7ef;border:1px solid #bfe3c2;color:#1e7c2e;font-weight:bold;border-radius:6px;padding:6px;"
    "margin-top:6px}"
    "table{width:100%;border-collapse:collapse;margin-top:10px}"
    "thead th{background:#2c3e50;color:#fff;padding:5px;font-size:12px}"
    "tbody td{padding:4px 5px;border-bottom:1px solid #e5e8eb}tbody tr:nth-child(even){background:#f4f6f8}"
    ".r{text-align:right}.c{text-align:center}"
    ".vd{color:#1e7c2e}.vm{color:#c0392b}"
    ".ln.tg{font-size:16px;border-top:2px solid #2c3e50;margin-top:4px;padding-top:4px}"
    ".assin{margin-top:42px;text-align:center}.assin .linha{width:65%;margin:0 auto 4px auto;border-top:1px solid #1c2833}"
    ".no-print{margin-bottom:10px}.no-print button{background:#2c3e50;color:#fff;border:0;border-radius:4px;"
    "padding:6px 12px;margin-right:6px;cursor:pointer}"
    ".no-print .b80{background:#5d6d7e}.no-print .bzap{background:#128c7e;display:none}"
    "@media print{.no-print{display:none}body{padding:0}}"
    "body.t80{padding:2mm;font-family:Verdana,Arial,sans-serif;font-size:12px;color:#000;font-weight:600;"
    "-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "body.t80 *{color:#000}"
    "body.t80 header{display:block;text-align:center;border-bottom:1px dashed #000}"
    "body.t80 .osnum{text-align:center}"
    "body.t80 .card{border:0;border-top:1px dashed #000;border-radius:0;min-width:0;padding:4px 0}"
    "body.t80 thead{display:none}"
    "body.t80 tbody tr{display:block;border-bottom:1px dashed #000;background:none}"
    "body.t80 td{display:block;border:0;padding:1px 0;text-align:left}"
    "body.t80 td[data-l]:before{content:attr(data-l) \": \"}"
    "body.t80 td:not([data-l]),body.t80 td[data-l]:empty{display:none}"
    "body.t80 .pill,body.t80 .gar{background:none;border:1px solid #000}"
    "body.t80 .ln.tg{font-size:15px}"
    "body.t80 .assin .linha{width:100%}";

// modo swaps the @page rule inside the style element "pg" and sets or removes class t80, so paper
// size and layout change together. In a WebView2 host (window.chrome.webview exists) the 80 mm
// button only posts 'termica80' and the host takes over; in an ordinary browser it opens the print
// dialog and afterwards returns to A4. The WhatsApp button starts hidden by the style and is
// revealed only inside the host.
const char* const kScript =
    "<script>\r\n"
    "function modo(m){var s=document.getElementById('pg');"
    "if(m==='80'){s.textContent='@page{size:80mm auto;margin:2mm}';document.body.classList.add('t80');}"
    "else{s.textContent='@page{size:A4;margin:12mm}';document.body.classList.remove('t80');}}\r\n"
    "function noHost(){return !!(window.chrome&&window.chrome.webview);}\r\n"
    "function dialogo(m){modo(m);window.print();modo('a4');}\r\n"
    "function imprimir(m){if(m==='80'&&noHost()){window.chrome.webview.postMessage('termica80');return;}dialogo(m);}\r\n"
    "function enviarZap(){if(noHost())window.chrome.webview.postMessage('whatsapp');}\r\n"
    "if(noHost()){document.getElementById('bzap').style.display='inline-block';}\r\n"
    "</script>";

} // namespace

TPaginaOS::TPaginaOS(TDados& dados) : m_dados(dados) {}

// The ampersand has to be replaced first. Done last, it would hit the entities just made: "<"
// would become "&lt;" and then "&amp;lt;", which the browser shows as "&lt;". Quotes are left
// alone, so the result is meant for text between tags, not for attribute values.
QString TPaginaOS::Escapar(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return r;
}

// Rounds to whole minutes before splitting, so the minutes part cannot come out as 60: 1.5 gives
// 90 and "01:30", while 1.9999 gives 119.994, rounded to 120, and "02:00". Two digits is the
// minimum width, so 120 hours reads "120:00". Expects a value that is not negative; Montar calls
// it only for hours above zero.
QString TPaginaOS::HorasMinutos(double horas)
{
    const long long minutos = llround(horas * 60.0);
    return QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString TPaginaOS::Montar(int aOS, QString& oMsg)
{
    // Cleared first, so that a message left from an earlier call is not taken for the outcome of
    // this one.
    oMsg.clear();
    QVariantMap os;
    {
        // The left join keeps an order without an attendant. The ATEND_ aliases give the joined
        // names keys of their own in the map, apart from the columns of M.*.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT M.*, A.FANTASIA AS ATEND_FANTASIA, A.RAZAO AS ATEND_RAZAO "
                                                     "FROM OS_MASTER M LEFT JOIN PESSOA A ON A.CODIGO = M.FK_ATENDENDE "
                                                     "WHERE M.CODIGO = ?"),
                                      {aOS});
        if (!q.next()) {
            oMsg = QStringLiteral("OS %1 não encontrada!").arg(aOS);
            return {};
        }
        os = linhaDe(q);
    }
    // Short readers over the order's map: v gives the raw value, t the trimmed text, e the escaped
    // text. A column absent from the map gives an invalid value, which t turns into an empty
    // string, so a misspelt name makes its line vanish without an error.
    const auto v = [&](const char* c) { return os.value(QLatin1String(c)); };
    const auto t = [&](const char* c) { return texto(v(c)); };
    const auto e = [&](const char* c) { return Escapar(t(c)); };
    // Cuts before escaping. The other way round the limit could fall inside an entity and leave a
    // broken "&am" on the page, and the escapes would count against the length.
    const auto livre = [&](const char* c) { return Escapar(t(c).left(kTamanhoTextoLivre)); };

    // Items: services first, then parts, then the rest, each by key.
    QStringList itens;
    {
        // Read before any HTML is built, because an order without items yields no page. The rows
        // wait in itens until the table is written further down.
        QSqlQuery q = m_dados.Executa(
            QStringLiteral("SELECT D.TIPO, D.DISCRIMINACAO, D.QTD, D.PRECO, D.TOTAL, D.GARANTIA_DIAS, P.FANTASIA, P.RAZAO "
                           "FROM OS_DETALHE D LEFT JOIN PESSOA P ON P.CODIGO = D.FK_FUNCIONARIO WHERE D.FK_OS_MASTER = ? "
                           "ORDER BY CASE WHEN D.TIPO = 'S' THEN 0 WHEN D.TIPO = 'P' THEN 1 ELSE 2 END, D.CODIGO"),
            {aOS});
        while (q.next()) {
            const QString tipo = texto(q.value(0)).toUpper();
            // Any type other than S or M, an empty one included, is labelled as a part.
            const QString rotulo = tipo == QLatin1String("S")   ? QStringLiteral("Servico")
                                   : tipo == QLatin1String("M") ? QStringLiteral("Material")
                                                                : QStringLiteral("Peca");
            // The trade name is preferred and the registered name is the fallback; the attendant
            // and the technicians further down follow the same rule.
            const QString tecnico = texto(q.value(6)).isEmpty() ? texto(q.value(7)) : texto(q.value(6));
            itens << QStringLiteral("<tr><td class=\"c\" data-l=\"Tipo\">") + rotulo +
                         QStringLiteral("</td><td data-l=\"Descricao\">") + Escapar(texto(q.value(1))) +
                         QStringLiteral("</td><td data-l=\"Tecnico\">") + Escapar(tecnico) +
                         QStringLiteral("</td><td class=\"r\" data-l=\"Qtd\">") + quantidade(q.value(2)) +
                         QStringLiteral("</td><td class=\"r\" data-l=\"Preco\">") + dinheiro(q.value(3)) +
                         QStringLiteral("</td><td class=\"r\" data-l=\"Total\">") + dinheiro(q.value(4)) +
                         QStringLiteral("</td><td class=\"c\" data-l=\"Garantia (dias)\">") + texto(q.value(5)) +
                         QStringLiteral("</td></tr>");
        }
    }
    if (itens.isEmpty()) {
        oMsg = QStringLiteral("A OS nao tem itens para imprimir!");
        return {};
    }

    // These figures come from TOSController, not from adding up the payment rows printed later, so
    // the Recebido line can differ from the sum of the rows above it. They are shown only when the
    // order is not a quote.
    const Currency recebido = TOSController::TotalRecebidoOS(m_dados, aOS) + TOSController::TotalParceladoOS(m_dados, aOS);
    const Currency pendente = TOSController::SaldoPendenteOS(m_dados, aOS);
    const QString letra = t("SITUACAO").toUpper();
    const bool orcamento = letra == QLatin1String("O");
    // The starting values serve letter A, an empty letter and any unknown one. The texts are
    // already HTML with entities and go into the page unescaped. The quote flag also changes the
    // page heading, adds the validity line and leaves out the payments card.
    QString status = QStringLiteral("EM ABERTO"), pill = QStringLiteral("#2B86D7");
    if (letra == QLatin1String("F")) status = QStringLiteral("CONCLU&Iacute;DA"), pill = QStringLiteral("#4CAF50");
    else if (letra == QLatin1String("C")) status = QStringLiteral("CANCELADA"), pill = QStringLiteral("#838383");
    else if (letra == QLatin1String("I")) status = QStringLiteral("FATURADA"), pill = QStringLiteral("#8D57B0");
    else if (orcamento) status = QStringLiteral("OR&Ccedil;AMENTO"), pill = QStringLiteral("#E67E22");

    QStringList h;
    // The second style element must keep the id "pg": the script rewrites its content to switch
    // paper. It comes after the main style and holds nothing but the @page rule, since whatever
    // else stood there would be lost at the first switch.
    h << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html lang=\"pt-BR\">") << QStringLiteral("<head>")
      << QStringLiteral("<meta charset=\"utf-8\">") << QStringLiteral("<title>OS %1</title>").arg(aOS)
      << QStringLiteral("<style>") + QString::fromLatin1(kEstilo) + QStringLiteral("</style>")
      << QStringLiteral("<style id=\"pg\">@page{size:A4;margin:12mm}</style>") << QStringLiteral("</head>")
      << QStringLiteral("<body>");
    // The no-print class keeps this bar off the paper. The id bzap is what the script looks up to
    // show the WhatsApp button.
    h << QStringLiteral("<div class=\"no-print\"><button onclick=\"imprimir('a4')\">Imprimir A4</button>"
                        "<button class=\"b80\" onclick=\"imprimir('80')\">Imprimir 80mm (t&eacute;rmica)</button>"
                        "<button id=\"bzap\" class=\"bzap\" onclick=\"enviarZap()\">Enviar WhatsApp</button></div>");
    const QString razao = Escapar(texto(m_dados.Empresa(QStringLiteral("RAZAO"))));
    const QString cnpj = Escapar(texto(m_dados.Empresa(QStringLiteral("CNPJ"))));
    h << QStringLiteral("<header><div><div class=\"empresa\">") + razao + QStringLiteral(" &nbsp;|&nbsp; CNPJ: ") + cnpj +
             QStringLiteral("</div><h1>") +
             (orcamento ? QStringLiteral("OR&Ccedil;AMENTO") : QStringLiteral("ORDEM DE SERVI&Ccedil;O")) +
             QStringLiteral("</h1><div class=\"meta\">Emitido em ") +
             TAmbiente::Atual().Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral(" por ") +
             Escapar(m_dados.vUsuario.trimmed()) + QStringLiteral("</div></div><div class=\"osnum\"><div class=\"n\">N&ordm; ") +
             QString::number(aOS) + QStringLiteral("</div> <span class=\"pill\" style=\"background:") + pill +
             QStringLiteral("\">") + status + QStringLiteral("</span></div></header>");

    h << QStringLiteral("<div class=\"cards\">");
    const QString atendente = t("ATEND_FANTASIA").isEmpty() ? e("ATEND_RAZAO") : e("ATEND_FANTASIA");
    // The customer's data come from the order's own columns, not from a lookup in PESSOA, so the
    // page shows what is stored with the order.
    h << QStringLiteral("<div class=\"card\"><h3>Cliente</h3>");
    ln(h, QStringLiteral("Nome"), e("NOME"));
    ln(h, QStringLiteral("Documento"), e("DOCUMENTO"));
    ln(h, QStringLiteral("Fone"), e("FONE1"));
    ln(h, QStringLiteral("Atendente"), atendente);
    h << QStringLiteral("</div>");

    h << QStringLiteral("<div class=\"card\"><h3>Datas</h3>");
    ln(h, QStringLiteral("Emissao"), data(v("DATA_EMISSAO")));
    // Without a valid date the line is skipped even if a time is stored. With a date but no time,
    // the trim removes the space left after the date.
    if (v("DATA_AGENDADA").toDate().isValid())
        ln(h, QStringLiteral("Agendado para"),
           (data(v("DATA_AGENDADA")) + QStringLiteral(" ") + hora(v("HORA_AGENDADA"))).trimmed());
    ln(h, QStringLiteral("Previsao de entrega"), e("PREVISAO_ENTREGA"));
    if (v("DATA_TERMINO").toDate().isValid())
        ln(h, QStringLiteral("Termino"), (data(v("DATA_TERMINO")) + QStringLiteral(" ") + hora(v("HORA_TERMINO"))).trimmed());
    // Only a quote has a validity, counted from its issue date. Issued on 10/03/2024 with 30 days,
    // it prints 09/04/2024.
    if (orcamento && v("DATA_EMISSAO").toDate().isValid()) {
        // An order with no type, or a type below 1, uses the days of type 1. A type whose days are
        // null counts as 30.
        const QVariant dias = m_dados.Valor(QStringLiteral("SELECT COALESCE(VALIDADE_ORCAMENTO_DIAS, 30) FROM OS_TIPO WHERE CODIGO = ?"),
                                            {v("FK_OS_TIPO").isNull() || v("FK_OS_TIPO").toInt() < 1 ? 1 : v("FK_OS_TIPO").toInt()});
        if (dias.isValid())
            ln(h, QStringLiteral("Validade do orcamento"), data(v("DATA_EMISSAO").toDate().addDays(dias.toInt())));
    }
    if (v("GARANTIA_FIM").toDate().isValid())
        h << QStringLiteral("<div class=\"gar\">Garantia: ") + t("GARANTIA_DIAS") + QStringLiteral(" dias &mdash; v&aacute;lida at&eacute; ") +
                 data(v("GARANTIA_FIM")) + QStringLiteral("</div>");
    h << QStringLiteral("</div>");

    // The card opens only if at least one of these five texts is filled; a year or mileage alone
    // does not open it. Joining the texts works as one test because each is already trimmed.
    if (!(t("DESCRICAO") + t("MARCA") + t("MODELO") + t("NUMERO_SERIE") + t("PLACA")).isEmpty()) {
        h << QStringLiteral("<div class=\"card\"><h3>Equipamento / Objeto</h3>");
        ln(h, QStringLiteral("Descricao"), e("DESCRICAO"));
        ln(h, QStringLiteral("Marca"), e("MARCA"));
        ln(h, QStringLiteral("Modelo"), e("MODELO"));
        ln(h, QStringLiteral("N. Serie"), e("NUMERO_SERIE"));
        if (v("ANO").toInt() > 0) ln(h, QStringLiteral("Ano"), t("ANO"));
        // Text that does not read as a number counts as 0, so it gives no line, just like a
        // mileage of zero.
        if (t("KM").toDouble() > 0) ln(h, QStringLiteral("KM"), e("KM"));
        ln(h, QStringLiteral("Placa"), e("PLACA"));
        h << QStringLiteral("</div>");
    }
    // The txt class keeps the line breaks the user typed (white-space: pre-wrap). For the same
    // reason the text sits right against its div tags: a line break added in the markup would show
    // on the page.
    if (!t("PROBLEMA").isEmpty())
        h << QStringLiteral("<div class=\"card full\"><h3>Problema / Defeito relatado</h3><div class=\"txt\">") + livre("PROBLEMA") +
                 QStringLiteral("</div></div>");
    if (!t("LAUDO").isEmpty())
        h << QStringLiteral("<div class=\"card full\"><h3>Laudo t&eacute;cnico</h3><div class=\"txt\">") + livre("LAUDO") +
                 QStringLiteral("</div></div>");
    h << QStringLiteral("</div>");

    h << QStringLiteral("<table><thead><tr><th class=\"c\">Tipo</th><th>Descri&ccedil;&atilde;o</th><th>T&eacute;cnico</th>"
                        "<th class=\"r\">Qtd</th><th class=\"r\">Pre&ccedil;o</th><th class=\"r\">Total</th>"
                        "<th class=\"c\">Gar. (dias)</th></tr></thead><tbody>");
    // Appends the whole list of rows prepared above, one element per item, in the order of the
    // query.
    h << itens;
    h << QStringLiteral("</tbody></table>");

    h << QStringLiteral("<div class=\"cards\" style=\"margin-top:10px\">");
    h << QStringLiteral("<div class=\"card totais\"><h3>Totais</h3>");
    ln(h, QStringLiteral("Servicos"), dinheiro(v("TOTAL_SERVICOS")));
    ln(h, QStringLiteral("Pecas"), dinheiro(v("TOTAL_PRODUTOS")));
    ln(h, QStringLiteral("Materiais"), dinheiro(v("TOTAL_MATERIAIS")));
    // Service and part discounts are merged into one line: 10 and 5 print as a single 15 in red
    // with a minus sign in front. The stored values are positive, and a sum of zero prints
    // nothing. The grand total below is the stored TOTAL_GERAL and is not recalculated from these
    // lines.
    const Currency descontos = Currency::fromVariant(v("VL_DESC_SERVICOS")) + Currency::fromVariant(v("VL_DESC_PECAS"));
    if (descontos > Currency()) ln(h, QStringLiteral("Descontos"), QStringLiteral("- ") + moeda(descontos), QStringLiteral("vm"));
    // Written by hand because ln can put a class on the value only, and the larger type depends on
    // class tg on the row itself.
    h << QStringLiteral("<div class=\"ln tg\"><span>TOTAL GERAL</span> <b>") + dinheiro(v("TOTAL_GERAL")) +
             QStringLiteral("</b></div></div>");
    if (!orcamento) {
        h << QStringLiteral("<div class=\"card\"><h3>Pagamentos</h3>");
        // A null or blank SITUACAO counts as active: ' ' is trimmed to '', NULLIF makes it null
        // and COALESCE turns it into 'A'. Rows with any other letter are left out.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT P.DATA, P.TIPO, P.VALOR, F.DESCRICAO FROM OS_PAGAMENTO P "
                                                     "LEFT JOIN FORMA_PAGAMENTO F ON F.CODIGO = P.FK_FORMA WHERE P.FK_OS = ? "
                                                     "AND COALESCE(NULLIF(TRIM(P.SITUACAO), ''), 'A') = 'A' ORDER BY P.CODIGO"),
                                      {aOS});
        while (q.next()) {
            const QString forma = texto(q.value(3));
            // The label joins date, kind and, when known, the payment method, as in "05/03/2024 -
            // Sinal (PIX)". Any type other than S reads Recebimento.
            ln(h,
               data(q.value(0)) + QStringLiteral(" - ") +
                   (texto(q.value(1)).toUpper() == QLatin1String("S") ? QStringLiteral("Sinal") : QStringLiteral("Recebimento")) +
                   (forma.isEmpty() ? QString() : QStringLiteral(" (") + Escapar(forma) + QStringLiteral(")")),
               dinheiro(q.value(2)));
        }
        h << QStringLiteral("<div class=\"ln tg\" style=\"border-top:1px solid #d5dbe1\"><span>Recebido</span> <b class=\"vd\">") +
                 moeda(recebido) + QStringLiteral("</b></div>");
        // A balance of zero or below prints as a fixed "R$ 0,00" in green, so a negative amount
        // never appears as pending.
        if (pendente > Currency())
            h << QStringLiteral("<div class=\"ln\"><span>Pendente</span> <b class=\"vm\">") + moeda(pendente) +
                     QStringLiteral("</b></div>");
        else
            h << QStringLiteral("<div class=\"ln\"><span>Pendente</span> <b class=\"vd\">R$ 0,00</b></div>");
        h << QStringLiteral("</div>");
    }
    h << QStringLiteral("</div>");

    // Collected apart from h, so that the card with its heading is written only when at least one
    // document was found.
    QStringList fiscais;
    if (v("FK_NFE").toInt() > 0) {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT NUMERO, SERIE, CHAVE, SITUACAO FROM NFE_MASTER WHERE CODIGO = ?"),
                                      {v("FK_NFE").toInt()});
        if (q.next()) {
            const QString s = texto(q.value(3));
            // Codes 2, 4 and 7 print as authorised, 3 as cancelled and 6 as denied. Anything else,
            // an empty code included, prints as awaiting transmission.
            const QString st = (s == QLatin1String("2") || s == QLatin1String("4") || s == QLatin1String("7"))
                                   ? QStringLiteral("AUTORIZADA")
                               : s == QLatin1String("3") ? QStringLiteral("CANCELADA")
                               : s == QLatin1String("6") ? QStringLiteral("DENEGADA")
                                                         : QStringLiteral("AGUARDANDO TRANSMISS&Atilde;O");
            ln(fiscais, QStringLiteral("NF-e n&ordm; ") + Escapar(texto(q.value(0))) + QStringLiteral(" s&eacute;rie ") +
                            Escapar(texto(q.value(1))),
               st);
            if (!texto(q.value(2)).isEmpty())
                fiscais << QStringLiteral("<div class=\"txt chv\">Chave: ") + Escapar(texto(q.value(2))) + QStringLiteral("</div>");
        }
    }
    {
        // Unlike the NF-e, which the order points to by a single key, these are found from their
        // own side through FK_OS, so one order can list several. The filter admits only 2 and 3,
        // which is why a two-way choice is enough for the text.
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT NUMERO_NFSE, DATA_EMISSAO, CODIGO_VERIFICACAO, SITUACAO FROM NFSE_MASTER "
                                                     "WHERE FK_OS = ? AND SITUACAO IN ('2', '3') ORDER BY CODIGO"),
                                      {aOS});
        while (q.next()) {
            ln(fiscais, QStringLiteral("NFS-e n&ordm; ") + Escapar(texto(q.value(0))) + QStringLiteral(" de ") + data(q.value(1)),
               texto(q.value(3)) == QLatin1String("3") ? QStringLiteral("CANCELADA") : QStringLiteral("AUTORIZADA"));
            if (!texto(q.value(2)).isEmpty())
                fiscais << QStringLiteral("<div class=\"txt chv\">Verifica&ccedil;&atilde;o: ") + Escapar(texto(q.value(2))) +
                               QStringLiteral("</div>");
        }
    }
    if (!fiscais.isEmpty())
        h << QStringLiteral("<div class=\"cards\"><div class=\"card full\"><h3>Documentos fiscais</h3>") + fiscais.join(QString()) +
                 QStringLiteral("</div></div>");

    QStringList tecnicos;
    {
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT P.FANTASIA, P.RAZAO, T.HORAS FROM OS_TECNICO T "
                                                     "LEFT JOIN PESSOA P ON P.CODIGO = T.FK_PESSOA WHERE T.FK_OS = ? ORDER BY T.CODIGO"),
                                      {aOS});
        while (q.next()) {
            QString nome = texto(q.value(0)).isEmpty() ? texto(q.value(1)) : texto(q.value(0));
            const Currency horas = Currency::fromVariant(q.value(2));
            // raw() counts ten-thousandths, hence the division: 2.5 hours is 25000 and becomes
            // 2.5, printed as "(02:30 h)". Without hours only the name appears.
            if (horas > Currency())
                nome += QStringLiteral(" (") + HorasMinutos(horas.raw() / 10000.0) + QStringLiteral(" h)");
            tecnicos << nome;
        }
    }
    const QString listaTecnicos = tecnicos.join(QStringLiteral("; "));
    // The names were joined unescaped and are escaped here once, as a whole. Escaping them in the
    // loop as well would double the entities.
    if (!listaTecnicos.trimmed().isEmpty())
        h << QStringLiteral("<div class=\"cards\"><div class=\"card full\"><h3>T&eacute;cnicos (horas apontadas)</h3><div class=\"txt\">") +
                 Escapar(listaTecnicos) + QStringLiteral("</div></div></div>");
    if (!t("OBSERVACOES").isEmpty())
        h << QStringLiteral("<div class=\"cards\"><div class=\"card full\"><h3>Observa&ccedil;&otilde;es</h3><div class=\"txt\">") +
                 livre("OBSERVACOES") + QStringLiteral("</div></div></div>");
    h << QStringLiteral("<div class=\"assin\"><div class=\"linha\"></div>Assinatura do cliente</div>");
    // Has to stay after the button bar: the script looks up bzap as soon as it is read, and the
    // element must exist by then.
    h << QString::fromLatin1(kScript);
    h << QStringLiteral("</body>") << QStringLiteral("</html>");
    return h.join(QStringLiteral("\r\n"));
}

QString TPaginaOS::Gerar(int aOS, QString& oMsg)
{
    const QString html = Montar(aOS, oMsg);
    // Montar has already filled oMsg, so it is passed on untouched and nothing is written to disk.
    if (html.isEmpty()) return {};
    const QString pasta = TRelatorioHtml::PastaGravavel(m_dados);
    if (pasta.isEmpty()) {
        oMsg = QStringLiteral("Não foi possível gravar a página da OS: a pasta Relatorio/html não pode ser gravada.");
        return {};
    }
    const QString base = QStringLiteral("OS_%1_").arg(aOS) + TAmbiente::Atual().Agora().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString caminho = QDir(pasta).filePath(base + QStringLiteral(".html"));
    // Two pages of the same order within one second would share a name, and the open below
    // truncates. The second therefore gets "_2", the third "_3", and so on until a name is free.
    for (int n = 2; QFile::exists(caminho); ++n) caminho = QDir(pasta).filePath(base + QStringLiteral("_%1.html").arg(n));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        oMsg = QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, f.errorString());
        return {};
    }
    // UTF-8 byte order mark, which must be the first bytes of the file. It lets programs that open
    // the page from disk recognise the encoding without reading the meta tag.
    f.write("\xEF\xBB\xBF");
    f.write(html.toUtf8());
    f.close();
    return caminho;
}
