/*
 * Draws a DANFSE as an A4 PDF straight from the text of the note's XML, without a DOM parser:
 * small helpers cut out groups and fields by pattern and format money, dates and documents for
 * Brazilian readers. The drawing method narrows the XML to the DPS, then to provider and taker,
 * and prints labelled lines from top to bottom. Its lambdas share one painter and one vertical
 * position, so the order of the calls is the order on the page. Result and error text go back
 * through the return value and oMsg.
 */
#include "backoffice/nfse/DmNFSe.h"
#include "common/base/Currency.h"
#include "common/dados/Dados.h"
#include "common/dados/Dados.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace {

// Returns the trimmed text of the first element of that name at or after a_partir, with or without
// a namespace prefix. The pattern wants ">" right after the name and no "<" in the content, so it
// finds leaf elements without attributes; a missing one gives an empty string.
QString campo(const QString& xml, const QString& nome, int a_partir = 0)
{
    const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1>([^<]*)</(?:\\w+:)?%1>").arg(nome));
    const auto m = re.match(xml, a_partir);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Returns the slice from the group's opening tag up to its closing tag, or an empty string if
// either is not found. The [\s>] after the name accepts attributes and keeps "emit" from matching
// a longer name that starts the same way.
QString dentro(const QString& xml, const QString& grupo)
{
    const QRegularExpression abre(QStringLiteral("<(?:\\w+:)?%1[\\s>]").arg(grupo));
    const int i = xml.indexOf(abre);
    if (i < 0) return {};
    const int f = xml.indexOf(QStringLiteral("</") + grupo + QLatin1Char('>'), i);
    return f < 0 ? QString() : xml.mid(i, f - i);
}

// Formats "1234567.5" as "R$ 1.234.567,50": dots go in from the right, at positions 4 and then 1
// of "1234567". The sign is taken off first, or "-123456" would become "-.123.456". Text that does
// not parse as money is returned as it came.
QString dinheiro(const QString& v)
{
    const auto c = Currency::parse(v);
    if (!c) return v;
    QString t = c->toString(2);
    const int ponto = t.indexOf(QLatin1Char('.'));
    QString inteiro = t.left(ponto), frac = t.mid(ponto + 1);
    const bool neg = inteiro.startsWith(QLatin1Char('-'));
    if (neg) inteiro.remove(0, 1);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return QStringLiteral("R$ ") + (neg ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + frac;
}

// "2026-12-28T10:15:30-03:00" as "28/12/2026 10:15:30" (the wall clock of its offset); a date alone as
// "28/12/2026"; anything else as it is.
QString dataHora(const QString& iso)
{
    // Ten characters is a date alone; parsed as a date and time it would be printed with an hour
    // the XML never gave.
    if (iso.size() == 10) {
        const QDate d = QDate::fromString(iso, Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : iso;
    }
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : iso;
}

// Punctuates by length alone: 14 characters as 12.345.678/0001-95, 11 as 123.456.789-09. Any other
// length, empty included, passes unchanged.
QString documento(const QString& d)
{
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    if (d.size() == 11) return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    return d;
}

} // namespace

// Our own DANFSE, drawn from the note's XML when the national environment gives none: the key in
// full (and in groups of four), number, dates, provider, taker, service, values; "CANCELADA" and
// the homologation warning across the page when they apply.
bool TDmNFSe::GerarPdfProprio(int aNfseMaster, const QString& xml, const QString& chave, const QString& situacao,
                              const QString& arquivo, QString& oMsg)
{
    Q_UNUSED(aNfseMaster);
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // Page size and resolution are set before the painter begins and before the width is read,
    // because all coordinates below are dots at 300 per inch: the margin of 120 is about 10 mm.
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("DANFSE ") + chave);
    pdf.setCreator(QStringLiteral("Brivano"));
    QPainter p;
    if (!p.begin(&pdf)) {
        oMsg = QStringLiteral("Falha ao gerar o PDF: não foi possível criar ") + arquivo;
        return false;
    }
    const int largura = pdf.width();
    const int margem = 120;
    int y = margem;
    // Prints one "label: value" paragraph, or the value alone when the label is empty. The wrapped
    // height is measured first and y advances by it plus 12, so a long service description pushes
    // down what follows.
    const auto linha = [&](const QString& rotulo, const QString& valor, int tamanho = 9, bool negrito = false) {
        QFont f(QStringLiteral("DejaVu Sans"), tamanho);
        f.setBold(negrito);
        p.setFont(f);
        const QRect r(margem, y, largura - 2 * margem, 4000);
        const QString t = rotulo.isEmpty() ? valor : rotulo + QStringLiteral(": ") + valor;
        const QRect usado = p.boundingRect(r, Qt::TextWordWrap, t);
        p.drawText(r, Qt::TextWordWrap, t);
        y += usado.height() + 12;
    };
    const auto titulo = [&](const QString& t) {
        y += 20;
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(margem, y, largura - margem, y);
        y += 16;
        linha(QString(), t, 10, true);
    };

    // The lookups return the first match, so each party is read from its own slice: searched in
    // the whole DPS, the taker's CNPJ could come out as the provider's. Fields outside the DPS,
    // such as nNFSe, dhProc and vLiq, are read from the full XML.
    const QString dps = dentro(xml, QStringLiteral("infDPS"));
    const QString prest = dentro(dps, QStringLiteral("prest"));
    const QString toma = dentro(dps, QStringLiteral("toma"));
    linha(QString(), QStringLiteral("DANFSE - Documento Auxiliar da NFS-e"), 14, true);
    linha(QStringLiteral("Chave de acesso"), chave, 10, true);
    QString grupos;
    // A key of 50 characters gives twelve groups of four and a last one of two.
    for (int i = 0; i < chave.size(); i += 4) grupos += chave.mid(i, 4) + QLatin1Char(' ');
    linha(QString(), grupos.trimmed(), 9);
    linha(QStringLiteral("Número da NFS-e"), campo(xml, QStringLiteral("nNFSe")));
    linha(QStringLiteral("Processada em"), dataHora(campo(xml, QStringLiteral("dhProc"))));
    linha(QStringLiteral("DPS"), QStringLiteral("série %1, número %2, emitida em %3")
                                     .arg(campo(dps, QStringLiteral("serie")), campo(dps, QStringLiteral("nDPS")),
                                          dataHora(campo(dps, QStringLiteral("dhEmi")))));
    linha(QStringLiteral("Competência"), dataHora(campo(dps, QStringLiteral("dCompet"))));

    titulo(QStringLiteral("PRESTADOR DO SERVIÇO"));
    QString nomePrest = campo(dentro(xml, QStringLiteral("emit")), QStringLiteral("xNome"));
    if (nomePrest.isEmpty()) nomePrest = TextoEmpresa("RAZAO");
    QString docPrest = campo(prest, QStringLiteral("CNPJ"));
    if (docPrest.isEmpty()) docPrest = campo(prest, QStringLiteral("CPF"));
    linha(QStringLiteral("Nome / Razão social"), nomePrest);
    linha(QStringLiteral("CNPJ / CPF"), documento(docPrest));
    linha(QStringLiteral("Inscrição municipal"), campo(prest, QStringLiteral("IM")));
    // The address comes from the company's record at the time of printing, not from the note.
    const QString endEmpresa = QStringList{TextoEmpresa("ENDERECO"),
                                           TextoEmpresa("NUMERO"),
                                           TextoEmpresa("BAIRRO"),
                                           TextoEmpresa("CIDADE") + QLatin1Char('/') +
                                               TextoEmpresa("UF")}
                                   .join(QStringLiteral(", "));
    linha(QStringLiteral("Endereço"), endEmpresa);

    titulo(QStringLiteral("TOMADOR DO SERVIÇO"));
    QString docToma = campo(toma, QStringLiteral("CNPJ"));
    if (docToma.isEmpty()) docToma = campo(toma, QStringLiteral("CPF"));
    linha(QStringLiteral("Nome / Razão social"), campo(toma, QStringLiteral("xNome")));
    linha(QStringLiteral("CNPJ / CPF"), documento(docToma));
    linha(QStringLiteral("Endereço"), QStringList{campo(toma, QStringLiteral("xLgr")), campo(toma, QStringLiteral("nro")),
                                                  campo(toma, QStringLiteral("xBairro")),
                                                  QStringLiteral("CEP ") + campo(toma, QStringLiteral("CEP"))}
                                          .join(QStringLiteral(", ")));

    titulo(QStringLiteral("SERVIÇO PRESTADO"));
    linha(QStringLiteral("Código de tributação nacional"), campo(dps, QStringLiteral("cTribNac")));
    linha(QStringLiteral("NBS"), campo(dps, QStringLiteral("cNBS")));
    linha(QStringLiteral("Descrição"), campo(dps, QStringLiteral("xDescServ")));

    titulo(QStringLiteral("VALORES"));
    linha(QStringLiteral("Valor do serviço"), dinheiro(campo(dps, QStringLiteral("vServ"))));
    const QString desc = campo(dps, QStringLiteral("vDescIncond"));
    if (!desc.isEmpty()) linha(QStringLiteral("Desconto incondicionado"), dinheiro(desc));
    // "2" means withheld, matching the 2 that EmitirRegistro puts in tpRetISSQN; any other value,
    // or none, prints "Não".
    linha(QStringLiteral("ISSQN retido"),
          campo(dps, QStringLiteral("tpRetISSQN")) == QLatin1String("2") ? QStringLiteral("Sim") : QStringLiteral("Não"));
    QString aliq = campo(dps, QStringLiteral("pAliq"));
    if (!aliq.isEmpty()) linha(QStringLiteral("Alíquota do ISSQN"), aliq.replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" %"));
    const QString liquido = campo(xml, QStringLiteral("vLiq"));
    if (!liquido.isEmpty()) linha(QStringLiteral("Valor líquido"), dinheiro(liquido), 10, true);

    // Moves the origin to the page centre and tilts the axes, so a rectangle centred on zero
    // centres the text. Without save and restore, the lines printed afterwards would be red and
    // slanted too.
    const auto faixa = [&](const QString& t) {
        p.save();
        QFont f(QStringLiteral("DejaVu Sans"), 40);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(200, 0, 0));
        p.translate(largura / 2.0, pdf.height() / 2.0);
        p.rotate(-30);
        p.drawText(QRect(-largura, -300, 2 * largura, 600), Qt::AlignCenter, t);
        p.restore();
    };
    if (situacao == QLatin1String("3")) faixa(QStringLiteral("CANCELADA"));
    // Decided by the note's own tpAmb, not by the company's current setting, so a reprint keeps
    // the warning after a move to production.
    if (campo(dps, QStringLiteral("tpAmb")) == QLatin1String("2")) {
        y += 40;
        linha(QString(), QStringLiteral("EMITIDA EM HOMOLOGAÇÃO - SEM VALOR FISCAL"), 11, true);
    }
    y += 40;
    linha(QString(), QStringLiteral("Documento gerado pelo sistema a partir do XML da NFS-e (a DANFSE do ambiente "
                                    "nacional não estava disponível)."),
          7);
    // Ending the painter finishes the PDF, so it comes before the check on the file.
    p.end();
    if (!QFile::exists(arquivo)) {
        oMsg = QStringLiteral("Falha ao gerar o PDF: ") + arquivo;
        return false;
    }
    return true;
}
