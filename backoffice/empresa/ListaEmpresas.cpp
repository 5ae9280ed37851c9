/*
 * Turns the text typed in the company search into rows held in memory. Titulos() gives the
 * captions, and colunas() pairs them by position with database fields, so the captions, the SELECT
 * list and the texts of each row must keep one order. Localizar() asks MontarConsulta() for the
 * statement, runs it and replaces m_linhas; the window then reads Linhas().
 */
#include "backoffice/empresa/ListaEmpresas.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace empresa {

namespace {

QVector<TColunaPesquisa> colunas()
{
    const QStringList& t = TListaEmpresas::Titulos();
    return {{t[0], QStringLiteral("CODIGO"), TTipoPesquisa::Codigo, {}},
            {t[1], QStringLiteral("FANTASIA"), TTipoPesquisa::Parte, {}},
            {t[2], QStringLiteral("RAZAO"), TTipoPesquisa::Parte, {}},
            {t[3], QStringLiteral("CIDADE"), TTipoPesquisa::Parte, {}},
            {t[4], QStringLiteral("CNPJ"), TTipoPesquisa::Inicio, {}},
            {t[5], QStringLiteral("IE"), TTipoPesquisa::Inicio, {}}};
}

} // namespace

const QStringList& TListaEmpresas::Titulos()
{
    static const QStringList t{QString::fromUtf8("Código"), QStringLiteral("Fantasia"), QString::fromUtf8("Razão"),
                               QStringLiteral("Cidade"),    QStringLiteral("CNPJ"),     QStringLiteral("IE")};
    return t;
}

TListaEmpresas::TListaEmpresas(TDados& dados) : m_dados(dados), m_pesquisa(colunas()) {}

void TListaEmpresas::CarregarDireitos(const QString& form)
{
    const QString menu = m_dados.aMenu.isEmpty() ? QStringLiteral("MnEmpresa") : m_dados.aMenu;
    m_direitos = TDireitosTela::Ler(m_dados, menu, form);
}

TConsultaPesquisa TListaEmpresas::MontarConsulta(const QString& texto) const
{
    // Works on a copy, since the method is const, and reads the by-part setting again on each
    // call.
    TPesquisaLista p = m_pesquisa;
    p.DefinirPorParte(TPesquisaLista::PorParteDaEmpresa(m_dados));
    p.DefinirDirecao(true);
    QList<TCondicaoPesquisa> c;
    try {
        if (const auto k = p.Condicao(texto.trimmed().toUpper())) c << *k;
    } catch (const EConvertError&) {
        // A text that cannot be converted for the chosen column gives a condition that is false
        // for each row: the list comes out empty instead of failing.
        c << TCondicaoPesquisa{QStringLiteral("1 = 0"), {}};
    }
    return TPesquisaLista::Montar(
        QStringLiteral("SELECT CODIGO, FANTASIA, RAZAO, CIDADE, CNPJ, IE FROM EMPRESA WHERE CODIGO > 0 /*where*/"), c,
        true, QStringLiteral("ORDER BY ") + p.Escolhida().campo);
}

void TListaEmpresas::Localizar(const QString& texto)
{
    // Rows gather in a local vector and replace m_linhas only at the end. A failure halfway is
    // logged and leaves an empty list, not a partial one.
    std::vector<TLinhaEmpresa> linhas;
    try {
        const TConsultaPesquisa q = MontarConsulta(texto);
        QSqlQuery s = m_dados.Executa(q.sql, q.parametros);
        while (s.next()) {
            TLinhaEmpresa l;
            l.codigo = s.value(0).toInt();
            for (int i = 0; i < 6; ++i) l.colunas << s.value(i).toString().trimmed();
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Empresa"), QStringLiteral("lista de empresas"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

int TListaEmpresas::ProximoCodigo()
{
    return m_dados.Numerador(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
}

} // namespace empresa
