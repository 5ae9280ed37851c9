#include "backoffice/produtos/GradeAutomatica.h"

#include "backoffice/produtos/SatelitesProduto.h"
#include "common/base/Ambiente.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"
#include "common/db/TransacaoDados.h"

#include <QSet>
#include <exception>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Columns a generated product never takes from the product it copies.
const QSet<QString>& naoCopiadas()
{
    static const QSet<QString> s{QStringLiteral("CODIGO"),      QStringLiteral("MEDIDAS"),
                                 QStringLiteral("CODBARRA"),    QStringLiteral("COD_BARRA_ATACADO"),
                                 QStringLiteral("CODIGO_AUX"),  QStringLiteral("GRADE"),
                                 QStringLiteral("QTD_ATUAL"),   QStringLiteral("QTD_FISCAL"),
                                 QStringLiteral("DT_CADASTRO"), QStringLiteral("FOTO"),
                                 QStringLiteral("EXCLUIR")};
    return s;
}

} // namespace

TGradeAutomatica::TGradeAutomatica(TDados& dados, TDMEstoque& estoque, TEditorRegistro& produto)
    : m_dados(dados), m_estoque(estoque), m_produto(produto)
{}

QStringList TGradeAutomatica::Tamanhos(const TParametros& p)
{
    QStringList r;
    if (p.tipoTamanho == TTipoTamanho::Roupa) {
        for (const QString& item : p.tamanhosRoupa.split(QLatin1Char(','))) {
            const QString t = item.trimmed();
            if (!t.isEmpty()) r.append(t);
        }
        return r;
    }
    for (int n = p.tamanhoInicial; n <= p.tamanhoFinal; ++n)
        r.append(p.numeracaoDupla ? QStringLiteral("%1/%2").arg(n).arg(n + 1) : QString::number(n));
    return r;
}

QString TGradeAutomatica::GeraEANGD(int codigo)
{
    return CodigosDeBarra::EANInterno(m_dados, codigo);
}

bool TGradeAutomatica::Gerar(const TParametros& p, QList<int>* gerados)
{
    bool saldoPai = false;
    if (p.tipoGrade == TTipoGrade::Agrupado)
        saldoPai = TDialogo::Confirmar(u("Confirmação"), u("Deseja atualizar Saldo do Produto Pai ?"));
    const QStringList tamanhos = Tamanhos(p);
    if (tamanhos.isEmpty()) {
        TDialogo::Mensagem(u("Informe ao menos um tamanho para gerar a grade."));
        return false;
    }
    QList<int> codigos;
    try {
        TransacaoDados t(m_dados.Conexao());
        if (p.tipoGrade == TTipoGrade::Agrupado)
            agrupado(p, tamanhos, saldoPai, codigos);
        else
            individual(p, tamanhos, codigos);
        t.Confirma();
        m_dados.Commit();
    } catch (const std::exception& e) {
        TDialogo::Mensagem(QString::fromUtf8(e.what()));
        return false;
    }
    if (p.tipoGrade == TTipoGrade::Agrupado) {
        if (!m_produto.Marcado(QStringLiteral("GRADE"))) {
            if (!m_produto.EmEdicao()) m_produto.Editar();
            m_produto.DefineMarca(QStringLiteral("GRADE"), true);
        }
        TDialogo::Mensagem(QString::number(tamanhos.size()) + u(" tamanho(s) gerado(s) na grade do produto."));
    } else {
        TDialogo::Mensagem(QString::number(tamanhos.size()) + u(" produto(s) gerado(s) com sucesso (um por tamanho)."));
    }
    if (gerados) *gerados = codigos;
    return true;
}

void TGradeAutomatica::agrupado(const TParametros& p, const QStringList& tamanhos, bool saldoPai, QList<int>& gerados)
{
    const int produto = m_produto.Inteiro(QStringLiteral("CODIGO"));
    TGradeProduto grade(m_dados, m_estoque, produto);
    for (const QString& tamanho : tamanhos) {
        TLinhaGrade l;
        l.descricao = m_produto.Texto(QStringLiteral("DESCRICAO"));
        l.cor = p.cor;
        l.tamanho = tamanho;
        l.qtd = p.saldoPadrao;
        l.preco = m_produto.Moeda(QStringLiteral("PR_VENDA"));
        l.precoAtacado = m_produto.Moeda(QStringLiteral("PRECO_ATACADO"));
        gerados.append(grade.Gravar(l));
        // One opening entry per size, and the parent's balance moved by it, only when the
        // parent's balance is to follow: entries without the move would not add up on a rebuild.
        if (saldoPai) MovimentoDeSaldo(m_dados, m_estoque, produto, p.saldoPadrao, u("IMPLANTAÇÃO DE SALDO GRADE"));
    }
    if (m_produto.Texto(QStringLiteral("GRADE")) != QLatin1String("S"))
        m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET GRADE = 'S' WHERE CODIGO = ?"), {produto});
}

void TGradeAutomatica::individual(const TParametros& p, const QStringList& tamanhos, QList<int>& gerados)
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    for (const QString& tamanho : tamanhos) {
        TEditorRegistro novo(m_dados, TEditorRegistro::TDefinicao{QStringLiteral("PRODUTO")});
        novo.Inserir();
        const QVariantMap& origem = m_produto.Linha();
        for (auto it = origem.begin(); it != origem.end(); ++it) {
            const QString coluna = it.key().toUpper();
            if (naoCopiadas().contains(coluna) || !novo.ColunaDaTabela(coluna)) continue;
            novo.Define(coluna, it.value());
        }
        const int codigo = ChaveNova(m_dados, QStringLiteral("PRODUTO"));
        novo.Define(QStringLiteral("CODIGO"), codigo);
        novo.Define(QStringLiteral("MEDIDAS"), tamanho);
        novo.Define(QStringLiteral("GRADE"), QStringLiteral("N"));
        novo.Define(QStringLiteral("QTD_ATUAL"), 0);
        novo.Define(QStringLiteral("QTD_FISCAL"), 0);
        novo.Define(QStringLiteral("DT_CADASTRO"), hoje);
        if (!p.cor.isEmpty() && novo.ColunaDaTabela(QStringLiteral("COR"))) novo.Define(QStringLiteral("COR"), p.cor);
        novo.Define(QStringLiteral("CODBARRA"), GeraEANGD(codigo));
        novo.Postar();
        MovimentoDeSaldo(m_dados, m_estoque, codigo, p.saldoPadrao, u("IMPLANTAÇÃO DE SALDO GRADE"));
        gerados.append(codigo);
    }
}
