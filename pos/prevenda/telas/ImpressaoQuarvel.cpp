#include "pos/prevenda/telas/ImpressaoQuarvel.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"
#include "common/impressao/DMImpressao.h"
#include "devices/impressora/PosTags.h"
#include "pos/prevenda/DescontoPreVenda.h"
#include "pos/prevenda/telas/ConfigQuarvel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString v(const QVariantMap& m, const char* k)
{
    return m.value(QString::fromLatin1(k)).toString().trimmed();
}
QString valor(Currency c)
{
    return TDescontoPreVenda::Formatar(c);
}
QString qtd(Currency c)
{
    QString s = c.roundTo(3).toString(3);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Left text and right text on one line of `n` characters (the left one cut when both do not fit).
QString ladoALado(const QString& esq, const QString& dir, int n)
{
    const int espaco = n - int(dir.size());
    if (espaco <= 1) return (esq + QLatin1Char(' ') + dir).left(n);
    return esq.left(espaco - 1).leftJustified(espaco, QLatin1Char(' ')) + dir;
}

// Text broken into lines of at most n characters.
QStringList quebrar(const QString& t, int n)
{
    QStringList r;
    QString resto = t.trimmed();
    while (int(resto.size()) > n) {
        int corte = resto.lastIndexOf(QLatin1Char(' '), n);
        if (corte <= 0) corte = n;
        r << resto.left(corte).trimmed();
        resto = resto.mid(corte).trimmed();
    }
    if (!resto.isEmpty()) r << resto;
    return r;
}

QString juntar(const QStringList& partes, const QString& sep)
{
    QStringList p;
    for (const QString& s : partes)
        if (!s.trimmed().isEmpty()) p << s.trimmed();
    return p.join(sep);
}

} // namespace

std::vector<TLinhaImpressaoQuarvel> LinhasPreVenda(const TImpressaoPreVenda& d, const QVariantMap& e, int n)
{
    std::vector<TLinhaImpressaoQuarvel> r;
    auto linha = [&](const QString& t, bool negrito = false, bool centro = false, bool sombra = false) {
        for (const QString& l : quebrar(t, n)) r.push_back({l, negrito, centro, sombra, false});
    };
    auto regua = [&] { r.push_back({QString(), false, false, false, true}); };
    linha(v(e, "RAZAO"), true, true);
    if (!v(e, "FANTASIA").isEmpty()) linha(v(e, "FANTASIA"), false, true);
    linha(juntar({v(e, "CNPJ").isEmpty() ? QString() : QStringLiteral("CNPJ: ") + v(e, "CNPJ"),
                  v(e, "IE").isEmpty() ? QString() : QStringLiteral("IE: ") + v(e, "IE")},
                 QStringLiteral("  ")),
          false, true);
    linha(juntar({juntar({v(e, "ENDERECO"), v(e, "NUMERO")}, QStringLiteral(", ")), v(e, "BAIRRO")},
                 QStringLiteral(" - ")),
          false, true);
    linha(juntar({v(e, "CIDADE"), v(e, "UF")}, QStringLiteral("/")), false, true);
    linha(juntar({v(e, "EMAIL"), v(e, "FONE")}, QStringLiteral("  ")), false, true);
    regua();
    const TPedidoPreVenda& p = d.pedido;
    r.push_back({ladoALado(QStringLiteral("PRÉ VENDA: %1").arg(p.CODIGO),
                           QStringLiteral("DATA: ") + p.DATA_EMISSAO.toString(QStringLiteral("dd/MM/yyyy")), n),
                 true});
    regua();
    linha(QStringLiteral("CLIENTE"), true);
    const TClientePreVenda& c = d.cliente;
    linha(c.RAZAO.isEmpty() ? p.RAZAO : c.RAZAO);
    linha(juntar({juntar({c.ENDERECO, c.NUMERO}, QStringLiteral(", ")), c.BAIRRO}, QStringLiteral(" - ")));
    linha(juntar({c.MUNICIPIO, c.UF}, QStringLiteral("/")));
    linha(juntar({c.FONE1, c.FONE2, c.CELULAR1, c.CELULAR2}, QStringLiteral(" / ")));
    linha(c.EMAIL1);
    regua();
    linha(QStringLiteral("DETALHES DA PRÉ VENDA"), true, true);
    linha(QStringLiteral("VENDEDOR: ") + p.VENDEDOR);
    linha(QStringLiteral("STATUS: ") + p.STATUS());
    regua();
    linha(QStringLiteral("CÓD. PRODUTO"), true);
    r.push_back({ladoALado(QStringLiteral("QTD x PREÇO = SUBTOTAL"), QStringLiteral("DESC.   TOTAL"), n), true});
    bool sombra = false;
    for (const TItemPreVenda& i : d.itens) {
        for (const QString& l : quebrar(QString::number(i.ID_PRODUTO) + QLatin1Char(' ') + i.PRODUTO, n))
            r.push_back({l, false, false, sombra, false});
        r.push_back(
            {ladoALado(qtd(i.QTD) + QStringLiteral(" x ") + valor(i.PRECO) + QStringLiteral(" = ") +
                           valor(i.VALOR_ITEM),
                       valor(i.VDESCONTO) + QLatin1Char(' ') + valor(i.TOTAL).rightJustified(9, QLatin1Char(' ')), n),
             false, false, sombra, false});
        sombra = !sombra;
    }
    regua();
    r.push_back({ladoALado(QStringLiteral("Sub Total:"), valor(p.SUBTOTAL), n)});
    r.push_back({ladoALado(QStringLiteral("Desconto:"), valor(p.DESCONTO), n)});
    r.push_back({ladoALado(QStringLiteral("Total:"), valor(p.TOTAL), n), true});
    return r;
}

QString TextoCupomPreVenda(const TImpressaoPreVenda& d, const QVariantMap& empresa, int colunas)
{
    QStringList t;
    for (const TLinhaImpressaoQuarvel& l : LinhasPreVenda(d, empresa, colunas)) {
        if (l.regua) {
            t << QStringLiteral("</linha_simples>");
            continue;
        }
        QString s = PosTags::EscaparTexto(l.texto);
        if (l.negrito) s = QStringLiteral("<n>") + s + QStringLiteral("</n>");
        if (l.centro) s = QStringLiteral("<ce>") + s + QStringLiteral("</ce>");
        t << s;
    }
    return t.join(QLatin1Char('\n'));
}

void DesenharPreVenda(QPrinter& impressora, const TImpressaoPreVenda& d, const QVariantMap& empresa, int tipo)
{
    if (tipo == 1)
        impressora.setPageSize(QPageSize(QPageSize::A4));
    else
        impressora.setPageSize(QPageSize(QSizeF(72, 297), QPageSize::Millimeter, QStringLiteral("Bobina 72 mm")));
    impressora.setPageMargins(QMarginsF(3, 3, 3, 3), QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&impressora))
        throw EFiscException(QStringLiteral("Impressora não disponível: ") + (impressora.printerName().isEmpty()
                                                                                  ? QStringLiteral("(padrão)")
                                                                                  : impressora.printerName()));
    const QRect area = impressora.pageLayout().paintRectPixels(impressora.resolution());
    const int largura = area.width();
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setStyleHint(QFont::Monospace);
    // The line width decides the font size: 48 characters on the roll, 90 on A4.
    const int colunas = tipo == 1 ? 90 : 48;
    fonte.setPixelSize(std::max(6, int(largura / (colunas * 0.62))));
    p.setFont(fonte);
    const int altura = QFontMetrics(fonte, &impressora).height();
    int y = 0;
    for (const TLinhaImpressaoQuarvel& l : LinhasPreVenda(d, empresa, colunas)) {
        if (y + altura > area.height()) {
            impressora.newPage();
            y = 0;
        }
        const QRect r(0, y, largura, altura);
        if (l.regua) {
            p.drawLine(0, y + altura / 2, largura, y + altura / 2);
        } else {
            if (l.sombreada) p.fillRect(r, QColor(230, 230, 230));
            QFont f = fonte;
            f.setBold(l.negrito);
            p.setFont(f);
            p.drawText(r, (l.centro ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, l.texto);
        }
        y += altura;
    }
    p.end();
}

// ------------------------------------------------------------------------------------------------

TfrmImpressaoQuarvel::TfrmImpressaoQuarvel(TDados& dados, int codigo, QWidget* parent)
    : QDialog(parent), iCodQuarvel(codigo), FDados(dados)
{
    setObjectName(QStringLiteral("frmImpressaoQuarvel"));
    setWindowTitle(QStringLiteral("Impressão Pré Venda"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Escolha o tipo de impressão:"), this));
    auto* h = new QHBoxLayout();
    btnA4 = new QPushButton(QStringLiteral("A4"), this);
    btnA4->setObjectName(QStringLiteral("btnA4"));
    btnTermica = new QPushButton(QStringLiteral("TÉRMICA"), this);
    btnTermica->setObjectName(QStringLiteral("btnTermica"));
    btnSair = new QPushButton(QStringLiteral("SAIR"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnA4, btnTermica, btnSair}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(btnA4, &QPushButton::clicked, this, [this] { Imprimir(1); });
    connect(btnTermica, &QPushButton::clicked, this, [this] { Imprimir(0); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmImpressaoQuarvel::Executar()
{
    return ServicoJanelas::Atual().Exibir(*this);
}

void TfrmImpressaoQuarvel::Imprimir(int T)
{
    try {
        ImprimirOuFalhar(T);
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Quarvel"), QStringLiteral("impressão"), QString::fromUtf8(e.what()));
        TDialogo::Erro(QStringLiteral("Impressão Pré Venda"),
                       QStringLiteral("Falha na impressão:\r\n") + QString::fromUtf8(e.what()));
    }
}

void TfrmImpressaoQuarvel::ImprimirOuFalhar(int T)
{
    const auto dados = TPreVenda(FDados).DadosImpressao(iCodQuarvel);
    if (!dados) throw EPreVenda(QStringLiteral("Pré-venda %1 não encontrada.").arg(iCodQuarvel));
    const QVariantMap empresa = TPreVenda(FDados).DadosEmpresa();
    const TConfigQuarvel& cfg = ConfigQuarvel();
    if (cfg.Pergunta &&
        !TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Imprimir Pré Venda?")))
        return;

    if (T == 0 && cfg.Impressora.trimmed().isEmpty()) {
        // This computer's receipt printer.
        if (!DMImpressao) throw EFiscException(QStringLiteral("Módulo de impressão não criado"));
        DMImpressao->ConfiguraImpressora();
        const int colunas = std::max(32, DMImpressao->FiscPosPrinter1.ColunasFonteNormal);
        const QString texto = TextoCupomPreVenda(*dados, empresa, colunas);
        if (cfg.Preview) {
            QDialog previa(this);
            previa.setWindowTitle(QStringLiteral("Impressão Pré Venda"));
            auto* l = new QVBoxLayout(&previa);
            auto* t = new QPlainTextEdit(PosTags::RemoverTags(texto), &previa);
            t->setObjectName(QStringLiteral("txtPreview"));
            t->setReadOnly(true);
            t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            l->addWidget(t);
            previa.resize(480, 640);
            ServicoJanelas::Atual().Exibir(previa);
            return;
        }
        DMImpressao->ImprimeTexto(texto);
        TLog::Info(QStringLiteral("Quarvel"), QStringLiteral("impressa"),
                   QStringLiteral("%1 | cupom").arg(iCodQuarvel));
        return;
    }

    QPrinter impressora(QPrinter::HighResolution);
    if (!cfg.Impressora.trimmed().isEmpty()) impressora.setPrinterName(cfg.Impressora.trimmed());
    ServicoJanelas::Atual().PrepararImpressora(impressora, cfg.Impressora.trimmed());
    if (cfg.Preview) {
        QPrintPreviewDialog previa(&impressora, this);
        std::optional<QString> falha;
        connect(&previa, &QPrintPreviewDialog::paintRequested, &previa, [&](QPrinter* p) {
            try {
                DesenharPreVenda(*p, *dados, empresa, T);
            } catch (const std::exception& e) {
                falha = QString::fromUtf8(e.what());
            }
        });
        ServicoJanelas::Atual().Exibir(previa);
        if (falha) throw EFiscException(*falha);
        return;
    }
    DesenharPreVenda(impressora, *dados, empresa, T);
    TLog::Info(QStringLiteral("Quarvel"), QStringLiteral("impressa"),
               QStringLiteral("%1 | tipo %2 | %3").arg(iCodQuarvel).arg(T).arg(impressora.printerName()));
}
