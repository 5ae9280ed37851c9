/*
 * Reads a supplier's NF-e into staging tables, where it is corrected before becoming a purchase.
 * Importar empties the staging, obtains and checks the XML, and lets Gravar write header, items
 * and duplicates in one transaction; only then is the staging object opened on the new master and
 * prepared. Staging is kept per user and terminal, and one import replaces the last.
 * LimparDescricoes closes the import and is run again at finalization, with the staging's accepted
 * and refused flags linking the two rounds. The remaining methods adjust single fields of rows or
 * products.
 */
#include "backoffice/compras/ImportacaoXml.h"

#include "backoffice/compras/Bonificacao.h"
#include "backoffice/compras/ComandosPreparados.h"
#include "backoffice/compras/CustoStaging.h"
#include "backoffice/compras/FatorEmbalagem.h"
#include "backoffice/compras/TabelasCompras.h"
#include "backoffice/compras/TextosCompras.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/db/TransacaoDados.h"
#include "common/xml/FiscXmlEntrada.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"

#include <QSqlQuery>
#include <QTimeZone>

namespace {

const QString kModulo = QStringLiteral("Compras");

QString Digitos(const QString& t)
{
    return uBonificacao::SoDigitos(t);
}

QVariant Moeda(Currency v)
{
    return v.toVariant();
}

// The sequence name is put into the SQL text because an identifier can't be a bound parameter, so
// it must come from a constant in the code. Firebird generators stand outside transactions: a
// rolled-back import leaves a gap in the numbers.
int ProximoDaSequencia(TDados& dados, const char* sequencia)
{
    return dados.Valor(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(sequencia))).toInt();
}

} // namespace

// Maps the supplier's outgoing CFOP to the entry one: 5405 gives 1403 and 6102 gives 2102. A code
// not in the table gives an empty string, which leaves the item open for CopiarCFOPParaItens or,
// at finalization, for the header CFOP.
QString CFOPEntrada(const QString& c)
{
    // The table is built once, on the first call, and shared by later ones.
    static const QHash<QString, QString> tabela = [] {
        QHash<QString, QString> t;
        const auto por = [&t](std::initializer_list<const char*> saidas, const char* entrada) {
            for (const char* s : saidas) t.insert(QString::fromLatin1(s), QString::fromLatin1(entrada));
        };
        por({"5101", "5102", "5104", "5105", "5106", "5929"}, "1102");
        por({"5401", "5403", "5405"}, "1403");
        por({"5910"}, "1910");
        por({"5949"}, "1949");
        por({"5655"}, "1652");
        por({"5658"}, "1659");
        por({"5661"}, "1661");
        por({"5920"}, "1920");
        por({"5921"}, "1921");
        por({"5904"}, "1904");
        por({"5906"}, "1906");
        por({"6100", "6101", "6102", "6120"}, "2102");
        por({"6401", "6403", "6404"}, "2403");
        por({"6910"}, "2910");
        por({"6949"}, "2949");
        return t;
    }();
    return tabela.value(c);
}

// Chooses the mask by the number of digits left after stripping punctuation: 14 digits such as
// 01234567890123 become 01.234.567/8901-23, and 11 digits take the shorter mask. Any other length
// comes back as bare digits.
QString FormatarDocumento(const QString& documento)
{
    const QString d = Digitos(documento);
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
    return d;
}

TImportacaoXml::TImportacaoXml(TDados& dados, TCustoStaging& staging, TTabelasCompras& tabelas, QString terminal)
    : m_dados(dados), m_staging(staging), m_tabelas(tabelas),
      m_terminal(terminal.isEmpty() ? TDados::Getcomputer() : std::move(terminal))
{
}

// The newest staged note of this user, terminal and company, or 0 when there is none; AbrirStaging
// hands that 0 on as it is.
int TImportacaoXml::MasterAtual()
{
    const QVariant v = m_dados.Valor(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM XML_MASTER WHERE FK_USUARIO = ? AND TERMINAL = ? AND EMPRESA = ? "
                       "ORDER BY CODIGO DESC"),
        {m_dados.idUsuario, m_terminal, m_dados.idEmpresa});
    return v.isValid() ? v.toInt() : 0;
}

// Details and duplicates go before the master because their subqueries find them through it; with
// the master deleted first they would match nothing and stay behind. The company isn't part of the
// filter, so the notes staged by this user and terminal go whatever their company.
void TImportacaoXml::ApagarStaging(TDados& dados, int usuario, const QString& terminal)
{
    TransacaoDados t(dados.Conexao());
    dados.Executa(QStringLiteral("DELETE FROM XML_DETAIL WHERE FK_XML_MASTER IN "
                                 "(SELECT CODIGO FROM XML_MASTER WHERE FK_USUARIO = ? AND TERMINAL = ?)"),
                  {usuario, terminal});
    dados.Executa(QStringLiteral("DELETE FROM XML_DUPLICATA WHERE FK_XML_MASTER IN "
                                 "(SELECT CODIGO FROM XML_MASTER WHERE FK_USUARIO = ? AND TERMINAL = ?)"),
                  {usuario, terminal});
    dados.Executa(QStringLiteral("DELETE FROM XML_MASTER WHERE FK_USUARIO = ? AND TERMINAL = ?"), {usuario, terminal});
    t.Confirma();
}

void TImportacaoXml::ApagarStaging()
{
    ApagarStaging(m_dados, m_dados.idUsuario, m_terminal);
    // The staging object is reopened on 0 so that it doesn't keep rows that were just deleted.
    m_staging.Abrir(0);
}

void TImportacaoXml::AbrirStaging()
{
    m_staging.Abrir(MasterAtual());
}

// Runs over the staged rows of every user, not just the current one, and turns links to deleted
// products into null so that those rows count as unlinked. A failure is rolled back and logged and
// gives 0, the same result as finding nothing, so a caller isn't stopped by it.
int TImportacaoXml::LimparVinculosOrfaos()
{
    try {
        QSqlQuery q = m_dados.Executa(QStringLiteral(
            "UPDATE XML_DETAIL D SET D.ID_PRODUTO_LOC = NULL WHERE D.ID_PRODUTO_LOC > 0 "
            "AND NOT EXISTS (SELECT 1 FROM PRODUTO P WHERE P.CODIGO = D.ID_PRODUTO_LOC)"));
        const int n = q.numRowsAffected();
        m_dados.Commit();
        if (n > 0)
            TLog::Aviso(kModulo, QStringLiteral("vinculo orfao solto no staging"),
                        QStringLiteral("%1 item(ns) apontavam para produto excluido").arg(n));
        return n;
    } catch (const std::exception& e) {
        m_dados.Rollback();
        TLog::Erro(kModulo, QStringLiteral("limpar vinculo orfao"), QString::fromUtf8(e.what()));
        return 0;
    }
}

// Each early return sets Fim and leaves the staging empty, since it is cleared before the first
// question. With jaLeu the XML is already in hand, so neither the confirmation nor the file choice
// takes place.
TResultadoImportacao TImportacaoXml::Importar(const TXmlRecebido& xml, bool jaLeu,
                                              const std::function<std::optional<QString>()>& escolher)
{
    TResultadoImportacao r;
    ApagarStaging();
    if (!jaLeu && !TDialogo::Confirmar(QStringLiteral("Confirmação"), QStringLiteral("Deseja Importar Novo XML?"))) {
        r.Fim = TFimImportacao::NaoConfirmada;
        return r;
    }
    TXmlRecebido fonte = xml;
    if (!jaLeu) {
        const std::optional<QString> caminho = escolher ? escolher() : std::optional<QString>{};
        // No value means the choice was cancelled and ends silently, as does an absent callback; a
        // blank path means nothing was selected and is told to the operator.
        if (!caminho) {
            r.Fim = TFimImportacao::ArquivoCancelado;
            return r;
        }
        if (caminho->trimmed().isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Leitura do XML"), QStringLiteral("Nenhum arquivo foi selecionado."));
            r.Fim = TFimImportacao::SemArquivo;
            return r;
        }
        fonte = TXmlRecebido{QString(), *caminho};
    }

    // Outside XML: read through the engine's reader (size limit, encoding, DOCTYPE and entities refused).
    TNFe nfe;
    QString texto;
    try {
        TNFeXmlReader leitor(&nfe);
        // Text in memory has precedence over the path. Its size is checked on the UTF-8 bytes, as
        // a count of characters would come out lower for accented text.
        if (!fonte.Texto.trimmed().isEmpty()) {
            FiscXmlEntrada::VerificarTamanho(fonte.Texto.toUtf8().size());
            leitor.Arquivo = fonte.Texto;
        } else {
            leitor.CarregarArquivo(fonte.Caminho);
        }
        texto = leitor.Arquivo;
        // The byte order mark is dropped from the copy that gets stored, so the saved XML starts
        // with its markup.
        if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
        // Looking for infNFe before parsing lets a file of another kind get the "no NF-e" message
        // instead of a parser error.
        const bool temNota = texto.contains(QLatin1String("infNFe"));
        if (!temNota) {
            TDialogo::Avisar(uTextosCompras::TituloXMLInvalido(), uTextosCompras::TextoXMLSemNFe());
            r.Fim = TFimImportacao::SemNFe;
            return r;
        }
        leitor.LerXml();
    } catch (const std::exception& e) {
        r.Erro = QString::fromUtf8(e.what());
        TLog::Aviso(kModulo, QStringLiteral("XML recusado"), r.Erro);
        TDialogo::Erro(uTextosCompras::TituloXMLInvalido(), uTextosCompras::TextoXMLInvalido(), TDialogo::Linhas(r.Erro));
        r.Fim = TFimImportacao::XmlInvalido;
        return r;
    }
    // A file that parses is still refused without an identifier, without items or when its model
    // isn't 55.
    if (nfe.infNFe.ID.isEmpty() || nfe.Det.Count() == 0 || nfe.Ide.modelo != 55) {
        TDialogo::Avisar(uTextosCompras::TituloXMLInvalido(), uTextosCompras::TextoXMLSemNFe());
        r.Fim = TFimImportacao::SemNFe;
        return r;
    }

    // Only a note issued to the working company becomes its purchase.
    const QString destino = Digitos(nfe.Dest.CNPJCPF);
    const QString empresa = Digitos(m_dados.Empresa(QStringLiteral("CNPJ")).toString());
    // Only digits are compared, so punctuation in the company register doesn't matter. The empty
    // test is needed because a note without a document would otherwise equal a company without a
    // CNPJ.
    if (destino.isEmpty() || destino != empresa) {
        TLog::Aviso(kModulo, QStringLiteral("XML de outro destinatario recusado"),
                    QStringLiteral("destinatario=%1 empresa=%2").arg(destino, empresa));
        TDialogo::Avisar(QStringLiteral("Nota de outro destinatário"),
                         QStringLiteral("Esta nota não foi emitida para a sua empresa e não pode ser lançada como compra."),
                         {QStringLiteral("Destinatário da nota: ") + (destino.isEmpty() ? QStringLiteral("(sem documento)")
                                                                                       : FormatarDocumento(destino)),
                          QStringLiteral("Sua empresa: ") + (empresa.isEmpty() ? QStringLiteral("(sem CNPJ no cadastro)")
                                                                               : FormatarDocumento(empresa))},
                         QStringLiteral("Confira se escolheu o arquivo certo ou se a empresa selecionada é a da nota."));
        r.Fim = TFimImportacao::OutroDestinatario;
        return r;
    }
    // A missing protocol isn't a refusal by itself: the operator decides, acceptance is logged,
    // and Gravar marks the header with SEM_PROTOCOLO.
    if (nfe.procNFe.nProt.trimmed().isEmpty()) {
        const bool aceita = TDialogo::Confirmar(
            QStringLiteral("Nota sem protocolo"),
            QStringLiteral("Este XML não traz o protocolo de autorização da SEFAZ: não há prova de que a nota foi "
                           "autorizada.\r\nDeseja importar mesmo assim?"),
            {}, QStringLiteral("Prefira o XML completo (procNFe) enviado pelo fornecedor ou baixado da SEFAZ."),
            QStringLiteral("Importar assim mesmo"), QStringLiteral("Não importar"));
        if (!aceita) {
            r.Fim = TFimImportacao::SemProtocolo;
            return r;
        }
        TLog::Aviso(kModulo, QStringLiteral("XML sem protocolo aceito pelo operador"), nfe.infNFe.ID);
    }

    // Taking the digits strips the "NFe" prefix from the identifier and leaves the access key.
    const QString chave = Digitos(nfe.infNFe.ID);
    // The file copy is a convenience: when it can't be saved the import goes on, and the XML is
    // still stored in the staging header.
    if (SalvarXmlCompra(texto, chave).isEmpty())
        TLog::Aviso(kModulo, QStringLiteral("copia do XML nao gravada"), chave);

    // This replaces the whole result, so nothing set in r before this point survives.
    r = Gravar(nfe, texto);

    m_staging.Abrir(r.Master);
    // The rows must be loaded before this step, and the bonus figures, the log and the description
    // clean-up below are read from the staging after it.
    m_staging.PrepararItensVinculados();

    if (m_staging.BonifItens() > 0)
        TDialogo::Avisar(uTextosCompras::TituloBonificacao(),
                         uTextosCompras::TextoBonificacao(m_staging.BonifItens(), m_staging.BonifValor()), {},
                         uTextosCompras::TextoCusteioBonificacao(uBonificacao::DescricaoModoCusteio(m_staging.ModoBonificacao())));
    TLog::Info(kModulo, QStringLiteral("XML lido"),
               QStringLiteral("nota=%1 itens=%2 fator: exatos=%3 sugeridos=%4 embalagem sem fator=%5 | bonificacao: itens=%6 valor=%7")
                   .arg(m_staging.TextoCabecalho("NOTA_FISCAL"))
                   .arg(m_staging.Quantas())
                   .arg(r.Exatos)
                   .arg(r.Sugeridos)
                   .arg(r.SemFator)
                   .arg(m_staging.BonifItens())
                   .arg(m_staging.BonifValor().toString(2)));
    // The summary appears only when some item had its packaging deduced or is a package without a
    // factor; factors taken from the supplier link aren't counted.
    if (r.Exatos + r.Sugeridos + r.SemFator > 0)
        TDialogo::Informar(uTextosCompras::TituloConversaoEmbalagem(),
                           uTextosCompras::TextoConversaoEmbalagem(r.Exatos, r.Sugeridos, r.SemFator), r.LinhasFator,
                           uTextosCompras::DicaConversaoEmbalagem());
    LimparDescricoes();
    r.Itens = m_staging.Quantas();
    return r;
}

// Finds the supplier by document, in the masked or the bare form, as the register may hold either;
// among duplicates the lowest code wins. When there is none, a person is created from the issuer's
// data with the masked document. Gravar calls it inside its transaction, so a failed import
// doesn't leave a new supplier behind.
int TImportacaoXml::Fornecedor(TDados& dados, const TNFe& nfe)
{
    const QString digitos = Digitos(nfe.Emit.CNPJCPF);
    const QString formatado = FormatarDocumento(digitos);
    const QVariant achado = dados.Valor(
        QStringLiteral("SELECT FIRST 1 CODIGO FROM PESSOA WHERE CNPJ = ? OR CNPJ = ? ORDER BY CODIGO"), {formatado, digitos});
    // Both tests are needed: a query without rows and a null column are different cases, and
    // either leads to a new record.
    if (achado.isValid() && !achado.isNull()) return achado.toInt();

    const int codigo = dados.Numerador(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    const TenderEmit& e = nfe.Emit.EnderEmit;
    // Eleven digits make the supplier an individual; any other length, even an empty document, is
    // registered as a company.
    const QString tipo = digitos.size() == 11 ? QStringLiteral("FÍSICA") : QStringLiteral("JURÍDICA");
    dados.Executa(
        QStringLiteral("INSERT INTO PESSOA (EMPRESA, CODIGO, RAZAO, FANTASIA, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, CODMUN, "
                       "UF, CEP, FONE1, CNPJ, TIPO, IE, ATIVO, LIMITE, FATURA, CHEQUE, CCF, SPC, ISENTO, ADM, TRAN, CLI, "
                       "FAB, FUN, FORN, DT_CADASTRO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', 0, 'N', 'N', "
                       "'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', ?)"),
        {dados.idEmpresa, codigo, nfe.Emit.xNome.left(100), nfe.Emit.xFant.left(50), e.xLgr.left(50), e.nro.left(10),
         e.xBairro.left(35), e.xMun.left(35), e.cMun, e.UF.left(2),
         e.CEP > 0 ? QStringLiteral("%1").arg(e.CEP, 8, 10, QLatin1Char('0')) : QString(), Digitos(e.fone).left(14),
         formatado, tipo, nfe.Emit.IE.left(20), TAmbiente::Atual().Agora().date()});
    TLog::Info(kModulo, QStringLiteral("fornecedor cadastrado pelo XML"), QStringLiteral("%1 %2").arg(codigo).arg(formatado));
    return codigo;
}

// Writes the supplier, the header, the items, the units and the duplicates under one transaction,
// counting on the way how each packaging factor was found. Master is set after the commit, so a
// returned code always stands for a complete staging.
TResultadoImportacao TImportacaoXml::Gravar(const TNFe& nfe, const QString& xml)
{
    using namespace uFatorEmbalagem;
    TResultadoImportacao r;
    TransacaoDados t(m_dados.Conexao());

    const int fornecedor = Fornecedor(m_dados, nfe);
    const QString ufEmpresa = m_dados.Empresa(QStringLiteral("UF")).toString().trimmed().toUpper();
    const QString ufFornecedor = nfe.Emit.EnderEmit.UF.trimmed().toUpper();
    const TICMSTot& tot = nfe.Total.ICMSTot;
    // The key in the protocol comes first; without one, the digits of the note's identifier serve.
    const QString chave = nfe.procNFe.chNFe.trimmed().isEmpty() ? Digitos(nfe.infNFe.ID) : nfe.procNFe.chNFe.trimmed();
    const int master = ProximoDaSequencia(m_dados, "GEN_XML_MASTER_ID");
    const QDate hoje = TAmbiente::Atual().Agora().date();
    // The header CFOP starts as a default by state: 1102 when supplier and company share the UF,
    // else 2102. The PIS, COFINS and IPI bases aren't in this INSERT, being summed from the items
    // and written after the loop.
    m_dados.Executa(
        QStringLiteral("INSERT INTO XML_MASTER (CODIGO, FK_USUARIO, TERMINAL, EMPRESA, ID_FORNECEDOR, DATA_ENTRADA, "
                       "DATA_EMISSAO_NF, NOTA_FISCAL, MODELO, SERIE, CHAVE, CFOP, XML, SUB_TOTAL, FRETE, SEGURO, "
                       "OUTRAS_DESPESAS, DESCONTO, TOTAL, BASE_ICMS, TOTAL_ICMS, BASE_ST, TOTAL_ST, TOTAL_IPI, TOTAL_PIS, "
                       "TOTAL_COFINS, SEM_PROTOCOLO, PROTOCOLO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {master, m_dados.idUsuario, m_terminal, m_dados.idEmpresa, fornecedor, hoje, nfe.Ide.dEmi.date(),
         QString::number(nfe.Ide.nNF), QString::number(nfe.Ide.modelo), QString::number(nfe.Ide.serie).left(2),
         chave.left(50), ufFornecedor == ufEmpresa ? QStringLiteral("1102") : QStringLiteral("2102"), xml,
         Moeda(tot.vProd), Moeda(tot.vFrete), Moeda(tot.vSeg), Moeda(tot.vOutro), Moeda(tot.vDesc), Moeda(tot.vNF),
         Moeda(tot.vBC), Moeda(tot.vICMS), Moeda(tot.vBCST), Moeda(tot.vST), Moeda(tot.vIPI), Moeda(tot.vPIS),
         Moeda(tot.vCOFINS), nfe.procNFe.nProt.trimmed().isEmpty() ? "S" : "N", nfe.procNFe.nProt.trimmed().left(20)});

    TComandosPreparados cmd(m_dados);
    const bool simples = nfe.Emit.CRT == TpcnCRT::crtSimplesNacional;
    Currency basePis, baseCofins, baseIpi;
    QSet<QString> unidades;
    for (int n = 0; n < nfe.Det.Count(); ++n) {
        const TDetCollectionItem& det = nfe.Det[n];
        const TProd& p = det.Prod;
        const TICMS& icms = det.Imposto.ICMS;
        const QString cProd = p.cProd.trimmed();
        const QString xProd = p.xProd.trimmed().toUpper();
        // The unit whole (PCT, SACO, KIT), as far as the product's unit column goes.
        const QString uCom = p.uCom.trimmed().toUpper();
        // The sale unit is settled in steps, each overriding the one before: the invoiced unit, UN
        // for a package invoiced in more than one, the unit stored in the supplier link, and UN
        // again when a factor is deduced.
        QString undS = uCom.left(20);
        if (EhUnidadeEmbalagem(uCom) && p.qCom > Currency::fromInt(1)) undS = QStringLiteral("UN");
        Currency quantS = Currency::fromInt(1);
        int produto = 0;
        Currency prVenda;
        int grupo = 0;
        QString flag;
        bool fatorDoDePara = false;

        // The LEFT JOIN keeps a link whose product is gone, so that case can be told apart from
        // having no link at all.
        QSqlQuery& dp = cmd.Executa(
            QStringLiteral("SELECT FIRST 1 X.ID_PRODUTO_LOCAL, X.UN_S, X.FK_GRUPO, X.QTD_S, P.CODIGO, P.PR_VENDA "
                           "FROM XMLPRODUTO X LEFT JOIN PRODUTO P ON P.CODIGO = X.ID_PRODUTO_LOCAL "
                           "WHERE X.ID_FORNECEDOR = ? AND X.ID_PRODUTO_FORN = ? AND X.FKEMPRESA = ?"),
            {fornecedor, cProd.left(30), m_dados.idEmpresa});
        if (dp.next()) {
            // A null product code means the linked product was deleted: the item enters unlinked,
            // and the link's unit, group and factor are ignored too.
            if (dp.value(4).isNull()) {
                TLog::Aviso(kModulo, QStringLiteral("de-para aponta para produto excluido"),
                            QStringLiteral("cProd=%1 | %2 | produto %3 - o item entra como NOVO")
                                .arg(cProd, xProd)
                                .arg(dp.value(0).toInt()));
            } else {
                produto = dp.value(0).toInt();
                prVenda = Currency::fromVariant(dp.value(5));
                if (!dp.value(1).toString().trimmed().isEmpty()) undS = dp.value(1).toString().trimmed().toUpper();
                grupo = dp.value(2).toInt();
                const Currency qtdS = Currency::fromVariant(dp.value(3));
                if (qtdS > Currency()) quantS = qtdS;
                // Only a stored factor above 1 settles the matter. A link with 1 or nothing still
                // lets the note's own data suggest a factor.
                fatorDoDePara = qtdS > Currency::fromInt(1);
            }
        }
        // The cursor is closed before cmd runs its next statement; dp is a reference to a query
        // that cmd owns.
        dp.finish();
        if (!fatorDoDePara) {
            const TFatorEmbalagem f =
                DeduzirFatorEmbalagem(p.uCom, p.uTrib, p.xProd, p.qTrib.toDouble(), p.qCom.toDouble());
            const QString detalhe = QStringLiteral("%1 | %2 x %3 | %4").arg(xProd.left(40), p.uCom).arg(f.Fator).arg(f.Explicacao);
            // A factor from the taxable unit is exact. One read from the unit or the description
            // is a suggestion, and FLAG 'F' marks its row for checking. Either way the item is
            // sold by UN from here on.
            if (f.Fator > 1) {
                quantS = Currency::fromInt(f.Fator);
                undS = QStringLiteral("UN");
                if (f.Exato) {
                    ++r.Exatos;
                    TLog::Info(kModulo, QStringLiteral("Fator de embalagem (exato)"), detalhe);
                } else {
                    ++r.Sugeridos;
                    flag = QStringLiteral("F");
                    TLog::Aviso(kModulo, QStringLiteral("Fator de embalagem SUGERIDO - conferir"), detalhe);
                }
                r.LinhasFator << QStringLiteral("%1  %2").arg(xProd.left(44), -44).arg(f.Explicacao);
            } else if (EhUnidadeEmbalagem(p.uCom)) {
                ++r.SemFator;
                TLog::Aviso(kModulo, QStringLiteral("Embalagem sem fator - entra na unidade da nota"),
                            xProd.left(40) + QStringLiteral(" | unidade=") + p.uCom);
            }
        }

        // Total sale units: 5 CX of 12 give 60.
        const Currency qtdTotal = p.qCom * quantS;
        const Currency precoE = Currency::fromDouble(p.vUnCom);
        Currency precoS = precoE.roundCents();
        // For a linked product or a real factor the sale unit cost comes from the line total and
        // the total units, not from the unit price, which is per package. Otherwise the invoiced
        // price rounded to cents stands, as it does when the quantity is zero.
        if (produto > 0 || quantS != Currency::fromInt(1))
            if (qtdTotal > Currency()) precoS = TCustoEntrada::Fracao(p.vProd.raw(), qtdTotal.raw(), 2);

        // ICMS situation: the origin digit and the CST (or the CSOSN of a supplier under the Simples).
        const QString orig = pcnConversao::OrigToStr(icms.orig);
        const QString cst = pcnConversao::CSTICMSToStr(icms.CST);
        const QString csosn = pcnConversao::CSOSNIcmsToStr(icms.CSOSN);
        // CST_E keeps the situation as the supplier sent it, with the CSOSN in place of a missing
        // CST: origin 0 with 60 gives "060", with 102 gives "0102".
        const QString cstE = (orig + (cst.isEmpty() ? csosn : cst)).left(4);
        QString cstIcms = (orig + cst).left(3);
        // The entry situation is forced to "041" when the supplier is under the Simples, or when
        // CST 00 comes with no ICMS value.
        if (simples || (cst == QLatin1String("00") && icms.vICMS.isZero())) cstIcms = QStringLiteral("041");
        const TIPI& ipi = det.Imposto.IPI;
        // IPI counts as present when any of its framing code, value or base is filled. Without
        // this test, an item lacking the tax would be stored with whatever CST the model holds by
        // default.
        const bool temIpi = !ipi.cEnq.trimmed().isEmpty() || !ipi.vIPI.isZero() || !ipi.vBC.isZero();
        const QString cstIpi = temIpi ? pcnConversaoNFe::CSTIPIToStr(ipi.CST) : QString();

        // Retained ST: kept with the row, written to the product when the purchase is made.
        QVariant pstRet, vSubst, vBcRet, vStRet;
        const bool comGtin = !p.cEAN.trimmed().isEmpty() && p.cEAN.trimmed().toUpper() != QLatin1String("SEM GTIN");
        // Divides by the invoiced quantity, not by the sale units: for 5 CX of 12 the divisor is
        // 5. With a quantity of zero the value is kept whole.
        const auto porUnidade = [&](Currency v) {
            return (p.qCom > Currency() ? TCustoEntrada::Fracao(v.raw(), p.qCom.raw(), 4) : v).toVariant();
        };
        // Items with a GTIN only. CST 10, 30 and 70 take the ST charged on this note; CST 60 takes
        // the amounts the note declares as retained earlier. A zero rate leaves the fields null in
        // both cases.
        if (comGtin && (cst == QLatin1String("10") || cst == QLatin1String("30") || cst == QLatin1String("70")) &&
            icms.pICMSST > Currency()) {
            pstRet = Moeda(icms.pICMSST);
            vSubst = porUnidade(icms.vICMS);
            vBcRet = porUnidade(icms.vBCST);
            vStRet = porUnidade(icms.vICMSST);
        } else if (comGtin && cst == QLatin1String("60") && icms.pST > Currency()) {
            pstRet = Moeda(icms.pST);
            vSubst = porUnidade(icms.vICMSSubstituto);
            vBcRet = porUnidade(icms.vBCSTRet);
            vStRet = porUnidade(icms.vICMSSTRet);
        }

        const int codigo = cmd.Valor(QStringLiteral("SELECT GEN_ID(GEN_XML_DETAIL_ID, 1) FROM RDB$DATABASE")).toInt();
        // An unlinked item stores a null product and not 0. The supplier's name goes to both
        // description columns, so the local one can be cleaned up later while the original stays
        // to compare with.
        cmd.Executa(
            QStringLiteral(
                "INSERT INTO XML_DETAIL (CODIGO, FK_XML_MASTER, FKEMPRESA, ID_PRODUTO_LOC, ID_PRODUTO_FOR, "
                "DESCRICAO_FORNECEDOR, DESCRICAO_LOCAL, REFERENCIA, CODBARRA, NCM, CEST, CFOP_E, CFOP, CST_E, CST_ICMS, "
                "CSOSN, CST_IPI, CST_PIS, CST_COFINS, BASE_ICMS, ALIQ_ICMS, VL_ICMS, REDBC, BASE_ST, ALIQ_ST, VL_ST, "
                "BASE_IPI, ALIQ_IPI, VL_IPI, BASE_PIS, ALIQ_PIS, VL_PIS, BASE_COFINS, ALIQ_COFINS, VL_COFINS, FRETE, "
                "SEGURO, DESPESAS, DESCONTO, UND_E, UND_S, QUANT_E, EMBALAGEM, QUANT_S, QTD_TOTAL, PRECO_E, PRECO_S, "
                "VL_ITEM, FK_GRUPO, PR_VENDA, FLAG, CHECAR, PST_RET, VICMS_SUBSTITUTO, VBCSTRET, VICMSSTRET) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', ?, ?, ?, ?)"),
            {codigo,
             master,
             m_dados.idEmpresa,
             produto > 0 ? QVariant(produto) : QVariant(),
             cProd.left(60),
             xProd.left(255),
             xProd.left(100),
             cProd.toUpper().left(50),
             p.cEAN.trimmed().left(14),
             p.NCM.trimmed().left(10),
             p.CEST.trimmed().left(9),
             p.CFOP.trimmed().left(5),
             CFOPEntrada(p.CFOP.trimmed()),
             cstE,
             cstIcms,
             csosn.left(5),
             cstIpi.left(3),
             pcnConversao::CSTPISToStr(det.Imposto.PIS.CST).left(3),
             pcnConversao::CSTCOFINSToStr(det.Imposto.COFINS.CST).left(2),
             Moeda(icms.vBC),
             Moeda(icms.pICMS),
             Moeda(icms.vICMS),
             icms.pRedBC.isZero() ? QString() : icms.pRedBC.toString(2),
             Moeda(icms.vBCST),
             Moeda(icms.pICMSST),
             Moeda(icms.vICMSST),
             Moeda(ipi.vBC),
             Moeda(ipi.pIPI),
             Moeda(ipi.vIPI),
             Moeda(det.Imposto.PIS.vBC),
             Moeda(det.Imposto.PIS.pPIS),
             Moeda(det.Imposto.PIS.vPIS),
             Moeda(det.Imposto.COFINS.vBC),
             Moeda(det.Imposto.COFINS.pCOFINS),
             Moeda(det.Imposto.COFINS.vCOFINS),
             Moeda(p.vFrete),
             Moeda(p.vSeg),
             Moeda(p.vOutro),
             Moeda(p.vDesc),
             uCom.left(60),
             undS,
             Moeda(p.qCom),
             Moeda(p.qCom),
             Moeda(quantS),
             Moeda(qtdTotal),
             Moeda(precoE.roundCents()),
             Moeda(precoS),
             Moeda(p.vProd),
             grupo,
             Moeda(prVenda),
             flag.isEmpty() ? QVariant() : QVariant(flag),
             pstRet,
             vSubst,
             vBcRet,
             vStRet});
        basePis += det.Imposto.PIS.vBC;
        baseCofins += det.Imposto.COFINS.vBC;
        baseIpi += ipi.vBC;

        // The sale unit exists in the unit register.
        if (!undS.isEmpty() && !unidades.contains(undS)) {
            unidades.insert(undS);
            if (!cmd.Valor(QStringLiteral("SELECT 1 FROM UNIDADE WHERE CODIGO = ?"), {undS}).isValid())
                cmd.Executa(QStringLiteral("INSERT INTO UNIDADE (CODIGO, DESCRICAO, FK_USUARIO) VALUES (?, ?, ?)"),
                                {undS.left(11), undS == QLatin1String("UN") ? QStringLiteral("UNIDADE") : uCom,
                                 m_dados.idUsuario});
        }
    }
    // Completes the header with the bases accumulated over the items.
    m_dados.Executa(QStringLiteral("UPDATE XML_MASTER SET BASE_PIS = ?, BASE_COFINS = ?, BASE_IPI = ? WHERE CODIGO = ?"),
                    {Moeda(basePis), Moeda(baseCofins), Moeda(baseIpi), master});

    // The note's duplicates.
    for (int d = 0; d < nfe.Cobr.Dup.Count(); ++d) {
        const TDupCollectionItem& dup = nfe.Cobr.Dup[d];
        const int codigo = m_dados.Numerador(QStringLiteral("XML_DUPLICATA"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
        // A duplicate without a valid due date is given today's date.
        m_dados.Executa(QStringLiteral("INSERT INTO XML_DUPLICATA (CODIGO, FK_XML_MASTER, DATA_VENCIMENTO, DOCUMENTO, VALOR) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {codigo, master, dup.dVenc.isValid() ? dup.dVenc.date() : hoje, dup.nDup.trimmed().left(20),
                         Moeda(dup.vDup)});
    }
    t.Confirma();
    r.Master = master;
    return r;
}

// Proposes names without packaging marks and applies them all or none, on one answer. It gives the
// number of rows changed, and 0 when there is nothing to propose or the operator refuses. Once
// refused, the question isn't asked again for this staging.
int TImportacaoXml::LimparDescricoes()
{
    using namespace uFatorEmbalagem;
    if (m_staging.Vazio() || m_staging.DescricaoRecusada) return 0;
    QStringList linhas;
    QVector<QPair<int, QString>> propostas;
    int existentes = 0;
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        // A row is free when it has no product or when its product was created from this note:
        // renaming it touches no product registered before.
        const bool livre = m_staging.Produto(i) < 1 || m_staging.ProdutoCriadoNaNota(i);
        // A product registered earlier is included only when its row still carries a raw name, and
        // in both cases the row must sell loose: on a closed package the packaging belongs in the
        // name.
        if (!((livre || m_staging.LinhaTemNomeCru(i)) && m_staging.LinhaVendeSolto(i))) continue;
        const QString atual = m_staging.Texto(i, "DESCRICAO_LOCAL");
        const QString proposta = RemoverEmbalagemDaDescricao(atual, m_staging.Texto(i, "UND_S")).trimmed();
        // Rows the clean-up wouldn't change are left out, so a second round shows just what is
        // still pending.
        if (proposta.isEmpty() || proposta == atual) continue;
        propostas << qMakePair(i, proposta);
        if (livre) {
            linhas << QStringLiteral("  %1  ->  %2").arg(atual.left(40), -40).arg(proposta);
        } else {
            // Products already in the register are counted apart and starred, because accepting
            // renames them beyond this note.
            ++existentes;
            linhas << QStringLiteral("%1 %2  ->  %3").arg(QStringLiteral("★")).arg(atual.left(40), -40).arg(proposta);
        }
    }
    if (propostas.isEmpty()) return 0;
    // Read before the flag is set below: an earlier acceptance means this is a second round, which
    // changes the wording of the dialog and the log.
    const bool repeticao = m_staging.DescricaoAceita;
    const bool ajustar = TDialogo::Confirmar(uTextosCompras::TituloAjusteDescricao(repeticao),
                                             uTextosCompras::TextoAjusteDescricao(int(linhas.size()), existentes, repeticao),
                                             linhas, uTextosCompras::DicaAjusteDescricao(existentes),
                                             QStringLiteral("Ajustar as descricoes"), QStringLiteral("Manter como esta"));
    if (!ajustar) {
        TLog::Info(kModulo, QStringLiteral("Descricao: limpeza recusada pelo operador"),
                   QStringLiteral("%1 item(ns) mantidos como vieram").arg(linhas.size()));
        m_staging.DescricaoRecusada = true;
        return 0;
    }
    m_staging.DescricaoAceita = true;
    for (const auto& [i, proposta] : propostas) {
        m_staging.Definir(i, QStringLiteral("DESCRICAO_LOCAL"), proposta);
        m_staging.Gravar(i, false);
        // The product follows its row, so both keep the same name; the single commit after the
        // loop covers rows and products together.
        if (m_staging.Produto(i) > 0) AtualizarCampoProduto(m_staging.Produto(i), QStringLiteral("DESCRICAO"), proposta);
    }
    m_dados.Commit();
    TLog::Info(kModulo, QStringLiteral("Descricao: marcador de embalagem removido"),
               QStringLiteral("%1 item(ns), %2 ja cadastrado(s)%3")
                   .arg(propostas.size())
                   .arg(existentes)
                   .arg(repeticao ? QStringLiteral(" - 2a rodada, apos o fator") : QString()));
    return int(propostas.size());
}

// Updates one column of a product and tells whether it changed. The column name goes into the SQL
// text, so it is limited to the two accepted here. The WHERE clause skips a product already
// holding the value, and COALESCE lets a null column be filled. It doesn't commit: its callers do
// so after their loops.
bool TImportacaoXml::AtualizarCampoProduto(int produto, const QString& coluna, const QString& valor)
{
    if (produto < 1) return false;
    const QString c = coluna.toUpper();
    if (c != QLatin1String("DESCRICAO") && c != QLatin1String("UNIDADE")) return false;
    QSqlQuery q = m_dados.Executa(QStringLiteral("UPDATE PRODUTO SET %1 = ? WHERE CODIGO = ? AND COALESCE(%1, '') <> ?").arg(c),
                                  {valor, produto, valor});
    return q.numRowsAffected() > 0;
}

// Pairs of code and display text, such as 1102 and "1102 - " followed by its description, for the
// active entry CFOPs in code order.
QVector<QPair<QString, QString>> TImportacaoXml::CFOPsEntrada()
{
    QVector<QPair<QString, QString>> r;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CODIGO, DESCRICAO FROM CFOP WHERE ATIVO = 'S' AND TIPO = 'E' ORDER BY CODIGO"));
    while (q.next()) {
        const QString c = q.value(0).toString().trimmed();
        r << qMakePair(c, c + QStringLiteral(" - ") + q.value(1).toString().trimmed());
    }
    return r;
}

// Fills the header CFOP into items that have none and gives their count; a CFOP already set on an
// item is kept. With an empty header nothing is touched.
int TImportacaoXml::CopiarCFOPParaItens()
{
    const QString cfop = m_staging.TextoCabecalho("CFOP");
    if (cfop.isEmpty()) return 0;
    int n = 0;
    for (int i = 0; i < m_staging.Quantas(); ++i) {
        if (!m_staging.Texto(i, "CFOP").isEmpty()) continue;
        m_staging.Definir(i, QStringLiteral("CFOP"), cfop);
        m_staging.Gravar(i, false);
        ++n;
    }
    m_dados.Commit();
    return n;
}
