#include "backoffice/comum/telas/RelatorioPintado.h"

#include "common/dados/Dados.h"
#include "common/ui/RelatorioListagem.h"
#include "common/ui/ServicoJanelas.h"

#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

QString TConjuntoRelatorio::Valor(int linha, const QString& campo) const
{
    const int c = int(campos.indexOf(campo));
    if (c < 0 || linha < 0 || linha >= linhas.size()) return {};
    return linhas[linha].value(c);
}

TRelatorioPintado::TRelatorioPintado(TDados& dados, const QString& nome) : m_dados(dados), m_nome(nome) {}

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
    for (const QString& c : empresa.campos) e << m_dados.Empresa(c).toString().trimmed();
    empresa.linhas << e;
    DefinirConjunto(QStringLiteral("frxDBEmpresa"), empresa);
}

QString TRelatorioPintado::Variavel(const QString& nome) const
{
    return m_variaveis.value(nome);
}

TRelatorioListagem TRelatorioPintado::Montar() const
{
    TRelatorioListagem r;
    r.titulo = titulo;
    for (const QString& v : variaveisNoCabecalho)
        if (!Variavel(v).isEmpty()) r.parametros << Variavel(v);
    for (int i = 0; i < colunas.size(); ++i) {
        r.cabecalho << colunas[i].titulo;
        r.colunas << colunas[i].x;
        if (colunas[i].direita) r.direita << i;
    }
    const TConjuntoRelatorio* principal = Conjunto(conjuntoPrincipal);
    if (!principal) return r;
    QVector<int> indices;
    for (const TColunaRelatorio& c : colunas) indices << int(principal->campos.indexOf(c.campo));
    for (const QStringList& linha : principal->linhas) {
        QStringList l;
        for (int i : indices) l << (i >= 0 ? linha.value(i) : QString());
        r.linhas << l;
    }
    r.fechamento << linhasFinais;
    r.fechamento << QStringLiteral("Total de registros: %1").arg(principal->linhas.size());
    return r;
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

void TRelatorioPintado::Visualizar(QWidget* pai)
{
    auto d = CriarVisualizacaoRelatorio(
        pai, m_impressora, m_nome, [this] { return Montar(); }, m_dados);
    ServicoJanelas::Atual().Exibir(*d);
}
