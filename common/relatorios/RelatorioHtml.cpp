#include "common/relatorios/RelatorioHtml.h"

#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/base/LogOperacao.h"
#include "common/base/Servico.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"

#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {

QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

// Digits grouped by thousands with '.', decimals after ','.
QString numeroBr(Currency v, int casas)
{
    QString s = v.abs().toString(casas);
    QString inteiro = s.section(QLatin1Char('.'), 0, 0);
    const QString decimais = s.section(QLatin1Char('.'), 1, 1);
    for (int i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    QString r = (v < Currency() ? QStringLiteral("-") : QString()) + inteiro;
    if (casas > 0) r += QLatin1Char(',') + decimais;
    return r;
}

bool pastaGravavel(const QString& pasta)
{
    if (!QDir().mkpath(pasta)) return false;
    QFile teste(QDir(pasta).filePath(QStringLiteral(".gravavel")));
    if (!teste.open(QIODevice::WriteOnly)) return false;
    teste.close();
    teste.remove();
    return true;
}

QString arquivoDoTitulo(const QString& titulo)
{
    QString nome;
    for (const QChar c : titulo.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            nome += c;
        else if (c.isSpace() && !nome.endsWith(QLatin1Char('_')))
            nome += QLatin1Char('_');
    if (nome.isEmpty()) nome = QStringLiteral("relatorio");
    // The process in the name too: programs sharing a folder (or one program folder's tests run at
    // once) that write a report of the same title in the same second never take each other's file.
    return nome + TAmbiente::Atual().Agora().toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QLatin1Char('_') +
           QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".html");
}

} // namespace

TRelatorioHtml::TRelatorioHtml(TDados& dados, const QString& titulo, const QString& subtitulo)
    : m_dados(dados), m_titulo(titulo), m_subtitulo(subtitulo)
{}

void TRelatorioHtml::DefinirTitulo(const QString& titulo, const QString& subtitulo)
{
    m_titulo = titulo;
    m_subtitulo = subtitulo;
}

QString TRelatorioHtml::Celula(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size() || coluna < 0 || coluna >= m_colunas.size()) return {};
    return Formatar(m_linhas[linha].value(coluna), m_colunas[coluna].formato);
}

QString TRelatorioHtml::Total(int coluna) const
{
    if (coluna < 0 || coluna >= m_colunas.size()) return {};
    Currency t;
    for (const QVariantList& l : m_linhas) t += Currency::fromVariant(l.value(coluna));
    const QString& f = m_colunas[coluna].formato;
    return Formatar(t.toVariant(), f.isEmpty() ? QStringLiteral("qtd") : f);
}

void TRelatorioHtml::AddInfo(const QString& texto)
{
    m_info << texto;
}

void TRelatorioHtml::AddColuna(const QString& titulo, const QString& campo, Alinhamento alinhamento,
                               const QString& formato, bool totalizar)
{
    m_colunas.append({titulo, campo.toUpper(), formato, alinhamento, totalizar});
}

int TRelatorioHtml::ExecutarSQL(const QString& sql, const QVariantList& parametros)
{
    QSqlQuery q = m_dados.Executa(sql, parametros);
    QVector<int> indices;
    const QSqlRecord r = q.record();
    for (const Coluna& c : m_colunas) indices << r.indexOf(c.campo);
    int n = 0;
    while (q.next()) {
        QVariantList linha;
        for (int i : indices) linha << (i >= 0 ? q.value(i) : QVariant());
        m_linhas << linha;
        ++n;
    }
    return n;
}

QString TRelatorioHtml::Formatar(const QVariant& valor, const QString& formato)
{
    if (valor.isNull() || !valor.isValid()) return {};
    if (formato == QLatin1String("inteiro"))
        return QString::number(Currency::fromVariant(valor).roundTo(0).raw() / 10000);
    if (formato == QLatin1String("qtd")) return numeroBr(Currency::fromVariant(valor), 3);
    if (formato == QLatin1String("moeda")) return numeroBr(Currency::fromVariant(valor), 2);
    if (formato == QLatin1String("perc")) return numeroBr(Currency::fromVariant(valor), 2) + QLatin1Char('%');
    if (formato == QLatin1String("data")) {
        const QDate d = valor.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : valor.toString();
    }
    return valor.toString().trimmed();
}

QString TRelatorioHtml::Html() const
{
    auto alinhar = [](Alinhamento a) {
        return a == Alinhamento::Direita  ? QStringLiteral("right")
               : a == Alinhamento::Centro ? QStringLiteral("center")
                                          : QStringLiteral("left");
    };
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>") + esc(m_titulo) +
         QStringLiteral("</title><style>body{font-family:'Segoe UI',Arial,sans-serif;margin:24px;color:#222}"
                        "h1{font-size:20px;margin:0}h2{font-size:14px;font-weight:normal;color:#555;margin:4px 0 12px}"
                        "p.info{font-size:12px;color:#444;margin:2px 0}table{border-collapse:collapse;margin-top:12px;"
                        "font-size:12px}th,td{border:1px solid #ccc;padding:4px 8px}th{background:#eef2f6}"
                        "tr.total td{font-weight:bold;background:#f7f7f7}</style></head><body>\n");
    h += QStringLiteral("<h1>") + esc(m_titulo) + QStringLiteral("</h1>\n");
    if (!m_subtitulo.isEmpty()) h += QStringLiteral("<h2>") + esc(m_subtitulo) + QStringLiteral("</h2>\n");
    for (const QString& i : m_info) h += QStringLiteral("<p class=\"info\">") + esc(i) + QStringLiteral("</p>\n");
    h += QStringLiteral("<table><thead><tr>");
    for (const Coluna& c : m_colunas)
        h += QStringLiteral("<th style=\"text-align:%1\">").arg(alinhar(c.alinhamento)) + esc(c.titulo) +
             QStringLiteral("</th>");
    h += QStringLiteral("</tr></thead><tbody>\n");
    for (const QVariantList& l : m_linhas) {
        h += QStringLiteral("<tr>");
        for (int i = 0; i < m_colunas.size(); ++i) {
            const Coluna& c = m_colunas[i];
            h += QStringLiteral("<td style=\"text-align:%1\">").arg(alinhar(c.alinhamento)) +
                 esc(Formatar(l.value(i), c.formato)) + QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody>");
    bool algumTotal = false;
    for (const Coluna& c : m_colunas) algumTotal = algumTotal || c.totalizar;
    if (algumTotal) {
        h += QStringLiteral("<tfoot><tr class=\"total\">");
        for (int i = 0; i < m_colunas.size(); ++i) {
            const Coluna& c = m_colunas[i];
            QString texto;
            if (c.totalizar)
                texto = Total(i);
            else if (i == 0)
                texto = QStringLiteral("Total (%1)").arg(m_linhas.size());
            h += QStringLiteral("<td style=\"text-align:%1\">").arg(alinhar(c.alinhamento)) + esc(texto) +
                 QStringLiteral("</td>");
        }
        h += QStringLiteral("</tr></tfoot>");
    }
    h += QStringLiteral("</table>\n");
    if (!RotuloAssinatura.isEmpty())
        h += QStringLiteral("<p class=\"assinatura\" style=\"margin-top:48px;text-align:center;font-size:12px\">"
                            "______________________________________________<br>") +
             esc(RotuloAssinatura) + QStringLiteral("</p>\n");
    h += QStringLiteral("<p class=\"info\">Emitido em ") +
         esc(TAmbiente::Atual().Agora().toString(QStringLiteral("dd/MM/yyyy HH:mm"))) +
         QStringLiteral("</p>\n</body></html>\n");
    return h;
}

QString TRelatorioHtml::PastaGravavel(TDados& dados)
{
    QString pasta = QDir(dados.PastaExe()).filePath(QStringLiteral("Relatorio/html"));
    if (!pastaGravavel(pasta))
        pasta = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                    .filePath(QStringLiteral("Relatorio/html"));
    return pastaGravavel(pasta) ? pasta : QString();
}

QString TRelatorioHtml::Gravar()
{
    const QString pasta = PastaGravavel(m_dados);
    if (pasta.isEmpty()) return {};
    const QString caminho = QDir(pasta).filePath(arquivoDoTitulo(m_titulo));
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(Html().toUtf8());
    if (!f.commit()) return {};
    return caminho;
}

QString TRelatorioHtml::Abrir()
{
    const QString caminho = Gravar();
    if (caminho.isEmpty()) {
        TLog::Erro(QStringLiteral("Relatorios"), QStringLiteral("relatorio html nao gravado"), m_titulo);
        return {};
    }
    if (IVisualizadorHtml* v = TServico<IVisualizadorHtml>::Buscar()) {
        v->Mostrar(m_dados, caminho, m_titulo);
        return caminho;
    }
    if (!TProgramas::AbrirArquivo(caminho))
        TLog::Aviso(QStringLiteral("Relatorios"), QStringLiteral("relatorio html nao aberto"), caminho);
    return caminho;
}
