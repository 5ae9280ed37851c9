/*
 * Holds a report as named datasets, variables and a column layout, and turns them into a
 * TRelatorioListagem that the drawing, PDF, CSV and preview outputs share. The main dataset may
 * arrive in parts: LerParte asks the continuation for more rows and records when it has ended, and
 * Montar drains it before building the listing. MontarLido and AcrescentarLinhas work on what has
 * been read so far, which lets a paged preview grow. The reading state is mutable, so const
 * outputs can still pull in rows. conjuntoPrincipal and colunas have to be set before a listing is
 * built.
 */
#include "backoffice/comum/telas/RelatorioPintado.h"

#include "backoffice/comum/telas/VisualizacaoPaginas.h"
#include "common/dados/Dados.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/ServicoJanelas.h"

#include "common/base/ServicoDialogo.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <algorithm>

QString TConjuntoRelatorio::Valor(int linha, const QString& campo) const
{
    const int c = int(campos.indexOf(campo));
    // An unknown field or a row out of range gives an empty text, and value(c) does the same for a
    // row shorter than the field list.
    if (c < 0 || linha < 0 || linha >= linhas.size()) return {};
    return linhas[linha].value(c);
}

TRelatorioPintado::TRelatorioPintado(TDados& dados, const QString& nome) : m_dados(dados), m_nome(nome) {}

// Defined here because the header only forward-declares QPrinter, and deleting m_impressora needs
// the full type.
TRelatorioPintado::~TRelatorioPintado() = default;

void TRelatorioPintado::DefinirConjunto(const QString& nome, TConjuntoRelatorio conjunto)
{
    m_conjuntos.insert(nome, std::move(conjunto));
}

void TRelatorioPintado::DefinirVariavel(const QString& nome, const QString& valor)
{
    m_variaveis.insert(nome, valor);
}

const TConjuntoRelatorio* TRelatorioPintado::Conjunto(const QString& nome) const
{
    const auto it = m_conjuntos.constFind(nome);
    return it == m_conjuntos.constEnd() ? nullptr : &it.value();
}

void TRelatorioPintado::DefinirEmpresa()
{
    TConjuntoRelatorio empresa;
    empresa.campos = QStringList{QStringLiteral("RAZAO"), QStringLiteral("FANTASIA"), QStringLiteral("CNPJ"),
                                 QStringLiteral("CIDADE"), QStringLiteral("UF")};
    QStringList e;
    // One row whose texts follow the order of `campos`, as Valor finds a text by the field's
    // position.
    for (const QString& c : empresa.campos) e << m_dados.Empresa(c).toString().trimmed();
    empresa.linhas << e;
    DefinirConjunto(QStringLiteral("frxDBEmpresa"), empresa);
}

QString TRelatorioPintado::Variavel(const QString& nome) const
{
    return m_variaveis.value(nome);
}

bool TRelatorioPintado::LerParte(bool resto) const
{
    if (Completo()) return false;
    auto it = m_conjuntos.find(conjuntoPrincipal);
    // The continuation needs a dataset to append to, so an empty one is made when the screen gave
    // none. If the continuation throws, m_completo stays false and the next call asks it again.
    if (it == m_conjuntos.end()) it = m_conjuntos.insert(conjuntoPrincipal, TConjuntoRelatorio{});
    if (!continuacao(it.value(), resto)) m_completo = true;
    return !m_completo;
}

void TRelatorioPintado::LerTudo() const
{
    // Ends only when the continuation answers false, so it must do so once no part is left.
    while (LerParte(true)) {
    }
}

int TRelatorioPintado::LinhasLidas() const
{
    const TConjuntoRelatorio* principal = Conjunto(conjuntoPrincipal);
    return principal ? int(principal->linhas.size()) : 0;
}

QStringList TRelatorioPintado::Fechamento() const
{
    // With two total lines and 340 rows: the two lines, then "Total de registros: 340". The copy
    // keeps linhasFinais unchanged.
    return QStringList(linhasFinais) << QStringLiteral("Total de registros: %1").arg(LinhasLidas());
}

void TRelatorioPintado::AcrescentarLinhas(TRelatorioListagem& r, int de) const
{
    const TConjuntoRelatorio* principal = Conjunto(conjuntoPrincipal);
    if (!principal) return;
    QVector<int> indices;
    // Positions are looked up once, not per row. A field the dataset lacks gives -1 and an empty
    // cell, so the later columns keep their places.
    for (const TColunaRelatorio& c : colunas) indices << int(principal->campos.indexOf(c.campo));
    r.linhas.reserve(principal->linhas.size());
    for (int n = std::max(de, 0); n < principal->linhas.size(); ++n) {
        const QStringList& linha = principal->linhas.at(n);
        QStringList l;
        l.reserve(indices.size());
        for (int i : indices) l << (i >= 0 ? linha.value(i) : QString());
        r.linhas << std::move(l);
    }
}

TRelatorioListagem TRelatorioPintado::MontarLido() const
{
    TRelatorioListagem r;
    r.titulo = titulo;
    r.paisagem = paisagem;
    for (const QString& v : variaveisNoCabecalho)
        if (!Variavel(v).isEmpty()) r.parametros << Variavel(v);
    for (int i = 0; i < colunas.size(); ++i) {
        r.cabecalho << colunas[i].titulo;
        r.colunas << colunas[i].x;
        if (colunas[i].direita) r.direita << i;
    }
    if (!Conjunto(conjuntoPrincipal)) return r;
    AcrescentarLinhas(r, 0);
    // The row count would be too low while parts remain, so the closing lines wait for the last
    // one.
    if (Completo()) r.fechamento = Fechamento();
    return r;
}

TRelatorioListagem TRelatorioPintado::Montar() const
{
    LerTudo();
    return MontarLido();
}

int TRelatorioPintado::Desenhar(QPagedPaintDevice& dispositivo) const
{
    const TRelatorioListagem r = Montar();
    if (r.linhas.isEmpty()) return 0;
    return DesenharRelatorio(dispositivo, r, m_dados);
}

bool TRelatorioPintado::GerarPdf(const QString& arquivo) const
{
    const TRelatorioListagem r = Montar();
    if (r.linhas.isEmpty()) return false;
    return GerarPdfRelatorio(arquivo, r, m_dados) && QFileInfo(arquivo).size() > 0;
}

namespace {

QString campoCsv(QString s)
{
    // The text a;b"c becomes "a;b""c": inner quotes are doubled so that a reader does not take
    // them for the end of the field.
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
        s.contains(QLatin1Char('\r')))
        s = QLatin1Char('"') + s.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return s;
}

QString linhaCsv(const QStringList& campos)
{
    QStringList r;
    for (const QString& c : campos) r << campoCsv(c);
    return r.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

} // namespace

bool TRelatorioPintado::GerarCsv(const QString& arquivo) const
{
    const TRelatorioListagem r = Montar();
    // Checked before the file is opened, so a report without rows does not truncate an existing
    // file.
    if (r.linhas.isEmpty()) return false;
    QString texto = linhaCsv(r.cabecalho);
    for (const QStringList& l : r.linhas) texto += linhaCsv(l);
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray dados = QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8();
    const bool ok = f.write(dados) == dados.size();
    f.close();
    return ok;
}

void TRelatorioPintado::VisualizarPaginas(QWidget* pai)
{
    TVisualizacaoPaginas d(*this, m_dados, pai);
    ServicoJanelas::Atual().Exibir(d);
}

void TRelatorioPintado::Visualizar(QWidget* pai)
{
    // The callback and the actions below use this report, so it has to outlive the dialog.
    auto d = CriarVisualizacaoRelatorio(
        pai, m_impressora, m_nome, [this] { return Montar(); }, m_dados);
    QToolBar* barra = d->findChild<QToolBar*>();
    const auto exportar = [this, janela = d.get()](const QString& titulo, const QString& filtro, const QString& extensao,
                                                  bool (TRelatorioPintado::*gerar)(const QString&) const) {
        const QString arquivo =
            ServicoJanelas::Atual().EscolherArquivoParaSalvar(janela, titulo, filtro, m_nome + extensao);
        if (arquivo.isEmpty()) return;
        if (!(this->*gerar)(arquivo))
            TDialogo::Erro(titulo, QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
    };
    auto* pdf = new QAction(QStringLiteral("Exportar PDF"), d.get());
    pdf->setObjectName(QStringLiteral("acExportarPdf"));
    QObject::connect(pdf, &QAction::triggered, d.get(), [exportar] {
        exportar(QStringLiteral("Exportar PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"),
                 &TRelatorioPintado::GerarPdf);
    });
    d->addAction(pdf);
    // First on the tool bar, where a narrow window still shows them.
    QAction* primeira = barra ? barra->actions().value(0) : nullptr;
    // Each insertion goes right before the same old first action, so the order becomes PDF,
    // spreadsheet, separator, then the old actions. On an empty bar `primeira` is null, the new
    // actions are appended and no separator is added.
    if (barra) barra->insertAction(primeira, pdf);
    if (exportaPlanilha) {
        auto* csv = new QAction(QStringLiteral("Exportar Planilha"), d.get());
        csv->setObjectName(QStringLiteral("acExportarPlanilha"));
        QObject::connect(csv, &QAction::triggered, d.get(), [exportar] {
            exportar(QStringLiteral("Exportar Planilha"), QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral(".csv"),
                     &TRelatorioPintado::GerarCsv);
        });
        d->addAction(csv);
        if (barra) barra->insertAction(primeira, csv);
    }
    if (barra && primeira) barra->insertSeparator(primeira);
    ServicoJanelas::Atual().Exibir(*d);
}
