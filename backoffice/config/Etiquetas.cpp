#include "backoffice/config/Etiquetas.h"

#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "common/db/TransacaoDados.h"
#include "devices/etiqueta/FiscETQ.h"

#include <QSqlQuery>

namespace config {

namespace {
int inteiro(const QVariant& v, int padrao = 0)
{
    bool ok = false;
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? int(d) : padrao;
}
} // namespace

bool TElementoEtiqueta::EhBarra() const
{
    return descricao.trimmed() == QStringLiteral("CÓDIGO DE BARRA");
}

TEtiquetas::TEtiquetas(TDados& dados)
    : m_dados(dados), m_layout(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qryEtiqueta")))
{}

TEtiquetas::~TEtiquetas() = default;

std::vector<std::pair<int, QString>> TEtiquetas::Lista() const
{
    std::vector<std::pair<int, QString>> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ETIQUETAS ORDER BY CODIGO"));
    while (q.next()) r.emplace_back(q.value(0).toInt(), q.value(1).toString().trimmed());
    return r;
}

void TEtiquetas::Novo()
{
    m_layout->Inserir();
    if (m_layout->Nulo(QStringLiteral("CODIGO")))
        m_layout->Define(
            QStringLiteral("CODIGO"),
            m_dados.Numerador(QStringLiteral("ETIQUETAS"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {}));
    for (const char* c : {"LARGURA", "ALTURA", "ESQUERDA", "TOPO", "COLUNAS", "ESPACAMENTO", "BARRA_ALTURA",
                          "BARRA_LARGURA", "BARRA_FINA"})
        m_layout->Define(QString::fromLatin1(c), 0);
    // The choices the page starts on: a layout saved as it comes prints in PPLA at 203 dpi.
    m_layout->Define(QStringLiteral("MODELO"), QStringLiteral("etqPpla"));
    m_layout->Define(QStringLiteral("DPI"), QStringLiteral("dpi203"));
    m_layout->Define(QStringLiteral("BACKFEED"), QStringLiteral("bfNone"));
}

bool TEtiquetas::Alterar(int codigo)
{
    if (!m_layout->Localizar({codigo})) return false;
    m_layout->Editar();
    return true;
}

void TEtiquetas::Gravar()
{
    if (m_layout->EmEdicao()) m_layout->Postar();
}

std::vector<TElementoEtiqueta> TEtiquetas::Elementos(int layout) const
{
    std::vector<TElementoEtiqueta> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, DESCRICAO, COLUNA, LINHA, FONTES, CARACTERES "
                                                 "FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = ? ORDER BY CODIGO"),
                                  {layout});
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toInt(), q.value(3).toInt(),
                     q.value(4).toInt(), q.value(5).toInt()});
    return r;
}

void TEtiquetas::GravarElementos(int layout, std::vector<TElementoEtiqueta>& elementos)
{
    TransacaoDados t(m_dados.Conexao());
    QStringList manter;
    for (TElementoEtiqueta& e : elementos) {
        const QString campo = TRegrasLinha::CampoDaEtiqueta(e.descricao);
        if (e.codigo > 0) {
            m_dados.Executa(
                QStringLiteral("UPDATE ETIQUETA_CAMPOS SET DESCRICAO = ?, CAMPO = ?, COLUNA = ?, LINHA = ?, "
                               "FONTES = ?, CARACTERES = ? WHERE CODIGO = ? AND FK_ETIQUETAS = ?"),
                {e.descricao, campo, e.coluna, e.linha, e.fontes, e.caracteres, e.codigo, layout});
        } else {
            e.codigo = m_dados.Numerador(QStringLiteral("ETIQUETA_CAMPOS"), QStringLiteral("CODIGO"),
                                         QStringLiteral("N"), {}, {});
            m_dados.Executa(
                QStringLiteral("INSERT INTO ETIQUETA_CAMPOS (CODIGO, FK_ETIQUETAS, DESCRICAO, CAMPO, COLUNA, "
                               "LINHA, FONTES, CARACTERES) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {e.codigo, layout, e.descricao, campo, e.coluna, e.linha, e.fontes, e.caracteres});
        }
        manter << QString::number(e.codigo);
    }
    QSqlQuery q =
        m_dados.Executa(QStringLiteral("SELECT CODIGO FROM ETIQUETA_CAMPOS WHERE FK_ETIQUETAS = ?"), {layout});
    QVariantList apagar;
    while (q.next())
        if (!manter.contains(QString::number(q.value(0).toInt()))) apagar << q.value(0);
    q.finish();
    for (const QVariant& c : apagar)
        m_dados.Executa(QStringLiteral("DELETE FROM ETIQUETA_CAMPOS WHERE CODIGO = ?"), {c});
    t.Confirma();
}

const QStringList& TEtiquetas::NomesDosCampos()
{
    static const QStringList n{
        QStringLiteral("CÓDIGO"),      QStringLiteral("DESCRIÇÃO"), QStringLiteral("CÓDIGO DE BARRA"),
        QStringLiteral("REFERÊNCIA"),  QStringLiteral("PREÇO"),     QStringLiteral("PREÇO ATACADO"),
        QStringLiteral("LOCALIZAÇÃO"), QStringLiteral("UNIDADE"),   QStringLiteral("GRUPO")};
    return n;
}

int TEtiquetas::ColunasDaAmostra(const QVariant& colunas)
{
    const int n = colunas.isNull() ? 0 : inteiro(colunas, -1);
    if (n == 0 || n == 1) return 1;
    if (n == 2 || n == 3) return n;
    return 0;
}

QStringList TEtiquetas::TextosAmostra(int coluna)
{
    switch (coluna) {
    case 1:
        return {QStringLiteral("001"), QStringLiteral("PRODUTO UM"), QStringLiteral("05 UN"),
                QStringLiteral("R$ 10,00"), QStringLiteral("REF. 102030")};
    case 2:
        return {QStringLiteral("002"), QStringLiteral("PRODUTO DOIS"), QStringLiteral("10 UN"),
                QStringLiteral("R$ 10,00"), QStringLiteral("REF. 102030")};
    default:
        return {QStringLiteral("003"), QStringLiteral("PRODUTO TRES"), QStringLiteral("10 UN"),
                QStringLiteral("R$ 10,00"), QStringLiteral("REF. 102030")};
    }
}

QString TEtiquetas::CodigoAmostra(int coluna)
{
    return coluna == 1 ? QStringLiteral("9788543105932") : QStringLiteral("9788543105933");
}

std::vector<TItemAmostra> TEtiquetas::Amostra(int coluna, const std::vector<TElementoEtiqueta>& elementos)
{
    std::vector<TItemAmostra> r;
    const QStringList textos = TextosAmostra(coluna);
    for (size_t n = 0; n < elementos.size() && n < 5; ++n) {
        const TElementoEtiqueta& e = elementos[n];
        if (e.EhBarra())
            r.push_back({true, CodigoAmostra(coluna), &e});
        else
            r.push_back({false, textos.value(int(n)), &e});
    }
    return r;
}

void TEtiquetas::ImprimirTeste(TFiscETQ& etq, const QVariantMap& layout,
                               const std::vector<TElementoEtiqueta>& elementos, int copias)
{
    const auto v = [&layout](const char* c) { return layout.value(QString::fromLatin1(c)); };
    etq.Desativar();
    // A layout whose columns the preview cannot show prints nothing either.
    if (ColunasDaAmostra(v("COLUNAS")) == 0) return;
    const QString dpi = v("DPI").toString().trimmed();
    etq.DPI = dpi == QLatin1String("dpi300")   ? TEtqDPI::dpi300
              : dpi == QLatin1String("dpi600") ? TEtqDPI::dpi600
                                               : TEtqDPI::dpi203;
    etq.Modelo = TFiscETQ::ModeloPorNome(v("MODELO").toString());
    etq.Porta = v("PORTA").toString().trimmed();
    etq.LimparMemoria = true;
    etq.Temperatura = 15;
    etq.Velocidade = -1;
    const QString bf = v("BACKFEED").toString().trimmed();
    etq.BackFeed = bf == QLatin1String("bfOn")    ? TEtqBackFeed::bfOn
                   : bf == QLatin1String("bfOff") ? TEtqBackFeed::bfOff
                                                  : TEtqBackFeed::bfNone;
    etq.Ativar();
    const int largura = inteiro(v("LARGURA"));
    const int colunas = ColunasDaAmostra(v("COLUNAS"));
    const bool fonteNumerica = etq.Modelo == TEtqModelo::etqPpla || etq.Modelo == TEtqModelo::etqPplb;
    for (int c = 1; c <= colunas; ++c) {
        const int deslocamento = (c - 1) * largura;
        const auto itens = Amostra(c, elementos);
        for (size_t n = 0; n < itens.size(); ++n) {
            const TItemAmostra& i = itens[n];
            const TElementoEtiqueta& e = *i.elemento;
            if (i.barra) {
                etq.ImprimirBarrasEAN13(TEtqOrientacao::orNormal, inteiro(v("BARRA_LARGURA")), inteiro(v("BARRA_FINA")),
                                        inteiro(v("BARRA_ALTURA")), e.linha, e.coluna + deslocamento, i.texto, true);
                continue;
            }
            // The first element is of kind "TEXTOA" (font as text); the others "TEXTOB", whose font
            // the PPLA and PPLB languages take as a number (2 when not one).
            QString fonte = QString::number(e.fontes);
            if (n > 0 && fonteNumerica && e.fontes <= 0) fonte = QStringLiteral("2");
            etq.ImprimirTexto(TEtqOrientacao::orNormal, fonte, 1, 1, e.linha, e.coluna + deslocamento, i.texto);
        }
    }
    etq.Imprimir(std::max(1, copias), 0);
    etq.Desativar();
}

} // namespace config
