#include "common/dados/FuncoesDiversas.h"

#include "common/base/FiscException.h"
#include "common/db/TransacaoDados.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSaveFile>
#include <QSqlError>
#include <QStringConverter>
#include <QRegularExpression>

QString PastaDadosGravavel(const QString& base, const QString& subpasta)
{
    QString raiz = base;
    const QFileInfo info(raiz);
    if (raiz.isEmpty() || !info.isDir() || !info.isWritable())
        raiz = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir::cleanPath(QDir(raiz).filePath(subpasta));
}

QString TabelaQueReferencia(TDados& dados, const QStringList& colunas, const QVariant& codigo)
{
    for (const QString& r : colunas) {
        const QStringList partes = r.split(QLatin1Char('.'));
        if (partes.size() != 2) throw EArgumentoInvalido(QStringLiteral("referencia invalida: ") + r);
        const QString sql = QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 = ?")
                                .arg(IdentificadorSql(partes[0]), IdentificadorSql(partes[1]));
        if (dados.Valor(sql, {codigo}).isValid()) return partes[0];
    }
    return {};
}

QString PastaXmlCompra()
{
    if (!Dados) return {};
    const QVariant cfg = Dados->Valor(QStringLiteral("SELECT PATHXMLENTRADA FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                      {Dados->idEmpresa});
    const QString base = cfg.isNull() ? QString() : cfg.toString().trimmed();
    return base.isEmpty() ? Dados->PastaExe() + QStringLiteral("Xml_Compra") : base;
}

namespace {

QString caminhoXmlCompraEm(const QString& base, const QString& chave)
{
    QString digitos;
    for (const QChar c : chave)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
    if (digitos.size() != 44 || base.isEmpty()) return {};
    const QString pasta =
        QDir(base).filePath(digitos.mid(6, 14) + QLatin1Char('/') + QStringLiteral("20") + digitos.mid(2, 4));
    if (!QDir().mkpath(pasta)) return {};
    return QDir(pasta).filePath(digitos + QStringLiteral("-entNFe.xml"));
}

} // namespace

QString CaminhoXmlCompra(const QString& chave)
{
    if (!Dados) return {};
    QString digitos;
    for (const QChar c : chave)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
    if (digitos.size() != 44) return {};
    return caminhoXmlCompraEm(PastaXmlCompra(), chave);
}

QString SalvarXmlCompra(const QString& xml, const QString& chave)
{
    if (xml.trimmed().isEmpty() || !Dados) return {};
    return SalvarXmlCompraEm(PastaXmlCompra(), xml, chave);
}

QString SalvarXmlCompraEm(const QString& base, const QString& xml, const QString& chave)
{
    try {
        if (xml.trimmed().isEmpty()) return {};
        const QString caminho = caminhoXmlCompraEm(base, chave);
        if (caminho.isEmpty()) return {};
        const QStringList linhas = xml.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        QByteArray dados("\xEF\xBB\xBF");
        for (const QString& l : linhas) {
            dados += l.toUtf8();
            dados += "\r\n";
        }
        QSaveFile f(caminho);
        if (!f.open(QIODevice::WriteOnly)) return {};
        if (f.write(dados) != dados.size()) {
            f.cancelWriting();
            return {};
        }
        if (!f.commit()) return {};
        return caminho;
    } catch (...) {
        return {};
    }
}

void CommitSeAtivo()
{
    if (!Dados) return;
    QSqlDatabase db = Dados->Conexao();
    if (db.isOpen()) db.commit(); // without an open transaction the driver does nothing
}

void ExecutarSQL(const SqlConstante& sql)
{
    Dados->Executa(sql.Texto());
    CommitSeAtivo();
}

bool AbrirResumoCaixa(int tipo, int lote, int usuario, QSqlQuery& consulta, QString& erro)
{
    erro.clear();
    QString sql;
    if (tipo == 0) {
        sql = QStringLiteral("SELECT * FROM RESUMO_CAIXA WHERE LOTE = ? AND USUARIO = ? ORDER BY FLAG, HISTORICO");
    } else if (tipo == 1) {
        sql = QStringLiteral("SELECT P.CODIGO, P.DESCRICAO, P.UNIDADE, SUM(D.QTD) AS QTD, SUM(D.TOTAL) AS TOTAL "
                             "FROM VENDAS_MASTER V JOIN VENDAS_DETALHE D ON D.FKVENDA = V.CODIGO "
                             "JOIN PRODUTO P ON P.CODIGO = D.ID_PRODUTO "
                             "WHERE V.LOTE = ? AND V.FK_USUARIO = ? AND V.SITUACAO = 'F' "
                             "GROUP BY P.CODIGO, P.DESCRICAO, P.UNIDADE ORDER BY P.DESCRICAO");
    } else {
        erro = QStringLiteral("Erro ao executar consulta: tipo de resumo desconhecido");
        return false;
    }
    try {
        consulta = QSqlQuery(Dados->Conexao());
        consulta.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!consulta.prepare(sql)) throw ErroBanco(consulta.lastError());
        consulta.bindValue(0, lote);
        consulta.bindValue(1, usuario);
        if (!consulta.exec()) throw ErroBanco(consulta.lastError());
        if (!consulta.first()) {
            erro = QStringLiteral("Não exite dados Para Exibir!!");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        erro = QStringLiteral("Erro ao executar consulta: ") + QString::fromUtf8(e.what());
        return false;
    }
}

bool VendaTemPagamentoTEF(int venda, const QString& usaTef)
{
    if (usaTef != QLatin1String("S")) return false;
    return Dados
        ->Valor(QStringLiteral(
                    "SELECT FIRST 1 1 FROM VENDAS_FPG F JOIN FORMA_PAGAMENTO FP ON FP.CODIGO = F.ID_FORMA "
                    "WHERE F.VENDAS_MASTER = ? AND F.VALOR > 0 AND F.TIPO IN ('C', 'E', 'I', 'R', 'O', 'P', 'A') "
                    "AND (COALESCE(FP.USA_TEF, 'N') = 'S' OR COALESCE(FP.USA_SUPERTEF, 'N') = 'S')"),
                {venda})
        .isValid();
}
