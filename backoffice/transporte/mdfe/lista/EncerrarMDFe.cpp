/*
 * Keeps, in MDFE_ENCERRAR and in m_linhas, the company's manifests that the authority reports as
 * open, and closes the one chosen. Data goes from the authority to the table in Pesquisar, from
 * the table to m_linhas in Carregar, and back to the authority in Encerrar. Encerrar takes an
 * index into m_linhas as last loaded, so a load has to come first and an index kept across a
 * reload may point at another row.
 */
#include "backoffice/transporte/mdfe/lista/EncerrarMDFe.h"

#include "backoffice/transporte/dados/DmMDFe.h"
#include "backoffice/transporte/mdfe/lista/ListaMDFe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/mdfe/services/FiscMDFe.h"

#include <QSqlQuery>

namespace transporte {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
const char* const kNenhum = "Não existe MDFe para ser ENCERRADA ";
} // namespace

TEncerrarMDFe::TEncerrarMDFe(TDados& dados) : m_dados(dados) {}

QString TEncerrarMDFe::Fantasia() const
{
    return m_dados.Valor(QStringLiteral("SELECT FANTASIA FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa}).toString().trimmed();
}

void TEncerrarMDFe::Carregar()
{
    std::vector<TLinhaEncerrar> r;
    // Pesquisar inserts its rows without SITUACAO, and in SQL a comparison with NULL is not true,
    // so a plain <> 'E' would hide those left NULL.
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CHAVE, PROTOCOLO FROM MDFE_ENCERRAR WHERE FK_EMPRESA = ? "
                                                 "AND COALESCE(SITUACAO, '') <> 'E' ORDER BY CHAVE"),
                                  {m_dados.idEmpresa});
    while (q.next()) r.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    m_linhas = std::move(r);
}

int TEncerrarMDFe::Pesquisar(TdmMDFe& dm)
{
    dm.ConfiguraMDFe();
    TListaMDFe lista(m_dados);
    const QString cnpj = lista.CNPJEmpresa();
    std::vector<TMDFeNaoEncerrado> abertos;
    // The authority is asked before the transaction opens: if the query throws, the DELETE below
    // has not run.
    dm.Executar([&](TFiscMDFe& m) {
        m.Limpar();
        abertos = m.ConsultarNaoEncerrados(cnpj);
    });
    {
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("DELETE FROM MDFE_ENCERRAR WHERE FK_EMPRESA = ?"), {m_dados.idEmpresa});
        for (const TMDFeNaoEncerrado& a : abertos)
            if (!a.chMDFe.isEmpty())
                m_dados.Executa(QStringLiteral("INSERT INTO MDFE_ENCERRAR (CHAVE, PROTOCOLO, FK_EMPRESA) VALUES (?, ?, ?)"),
                            {a.chMDFe, a.nProt, m_dados.idEmpresa});
        t.Confirma();
    }
    TLog::Info(QStringLiteral("MDFe"), QStringLiteral("nao encerrados consultados"), QString::number(abertos.size()));
    Carregar();
    if (abertos.empty()) TDialogo::Informar(QStringLiteral("MDFe"), u(kNenhum));
    return int(abertos.size());
}

bool TEncerrarMDFe::Encerrar(int linha, TdmMDFe& dm)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (m_linhas.empty() || linha < 0 || linha >= int(m_linhas.size())) {
        TDialogo::Informar(QStringLiteral("MDFe"), u(kNenhum));
        return false;
    }
    const TLinhaEncerrar l = m_linhas[size_t(linha)];
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ID_UF, ID_CIDADE FROM EMPRESA WHERE CODIGO = ?"), {m_dados.idEmpresa});
    const int uf = q.next() ? q.value(0).toInt() : 0;
    // isValid tells whether the next() above found the company; without a row both codes go out as
    // 0.
    const int cidade = q.isValid() ? q.value(1).toInt() : 0;
    bool ok = false;
    try {
        ok = dm.EnviarEncerramento(l.chave, l.protocolo, TListaMDFe(m_dados).CNPJEmpresa(), uf, cidade);
    } catch (...) {
        Carregar();
        throw;
    }
    if (ok) {
        // The mark is written only after the authority accepted, and it is what makes Carregar
        // drop the row.
        TransacaoDados t(m_dados.Conexao());
        m_dados.Executa(QStringLiteral("UPDATE MDFE_ENCERRAR SET SITUACAO = 'E' WHERE CHAVE = ? AND FK_EMPRESA = ?"),
                        {l.chave, m_dados.idEmpresa});
        t.Confirma();
        TDialogo::Informar(QStringLiteral("MDFe"), QStringLiteral("MDFe encerrado com sucesso!"));
    }
    Carregar();
    return ok;
}

} // namespace transporte
