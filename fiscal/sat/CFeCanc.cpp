#include "fiscal/sat/CFeCanc.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "common/tabelas/CodigosOficiais.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/FiscCampo.h"
#include "fiscal/sat/LeituraSAT.h"

#include <QFile>

using namespace CFeSAT;

using namespace LeituraSAT;

namespace {
using T = TFiscTipoCampo;
}

// ---- the document ---------------------------------------------------------------------------

TCFeCanc::TCFeCanc()
{
    Clear();
}

void TCFeCanc::Clear()
{
    infCFe.versao = 0;
    infCFe.ID.clear();
    infCFe.chCanc.clear();
    ide.cUF = 0;
    ide.modelo = 0;
    ide.nserieSAT = 0;
    ide.numeroCaixa = 0;
    ide.CNPJ.clear();
    ide.signAC.clear();
    Emit = CFeCanc::TEmit();
    ClearSessao();
}

void TCFeCanc::ClearSessao()
{
    XMLOriginal.clear();
    NomeArquivo.clear();
    ide.cNF = 0;
    ide.nCFe = 0;
    ide.cDV = 0;
    ide.Emissao.Clear();
    ide.assinaturaQRCODE.clear();
    Dest = CFeCanc::TDest();
    Total = CFeCanc::TTotal();
    InfAdic.obsFisco.Clear();
    signature.Clear();
}

QByteArray TCFeCanc::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeCancW w(*this);
    w.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    w.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    w.Gerador.Opcoes.IdentarXML = IdentarXML;
    w.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    (void)w.GerarXml(ApenasTagsAplicacao);
    XMLOriginal = w.Gerador.ArquivoFormatoXML.toUtf8();
    return XMLOriginal;
}

QByteArray TCFeCanc::AsXMLString()
{
    if (!XMLOriginal.isEmpty()) return XMLOriginal;
    return GerarXML(false);
}

void TCFeCanc::SetXMLString(const QByteArray& xml)
{
    TCFeCancR r(*this);
    r.Leitor.Arquivo = CFeTexto::Decodificar(xml);
    (void)r.LerXml();
    XMLOriginal = xml;
}

bool TCFeCanc::SaveToFile(const QString& arquivo)
{
    const QByteArray dados = AsXMLString();
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dados) != dados.size())
        throw EFiscException(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") +
                             f.errorString());
    NomeArquivo = arquivo;
    return true;
}

bool TCFeCanc::LoadFromFile(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscException(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo + QStringLiteral(": ") +
                             f.errorString());
    SetXMLString(f.readAll());
    NomeArquivo = arquivo;
    return true;
}

// ---- the writer -----------------------------------------------------------------------------

TCFeCancW::TCFeCancW(TCFeCanc& canc) : CFeCanc(canc)
{
    Gerador.Opcoes.AlertarCasasExcedentes = false;
}

QString TCFeCancW::ObterNomeArquivo() const
{
    return FiscTexto::SomenteDigitos(CFeCanc.infCFe.ID) + QStringLiteral("-can-cfe.xml");
}

bool TCFeCancW::GerarXml(bool apenasTagsAplicacao)
{
    ApenasTagsAplicacao = apenasTagsAplicacao;
    const bool completo = !apenasTagsAplicacao;
    const int f = completo ? 1 : -1;
    TCFeCanc& c = CFeCanc;
    TGerador& g = Gerador;
    g.ListaDeAlertas.clear();

    g.wTexto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    if (g.Opcoes.IdentarXML) g.wTexto(QStringLiteral("\r\n"));
    g.wGrupo(QStringLiteral("CFeCanc"));
    QString inf = QStringLiteral("infCFe");
    if (completo)
        inf += QStringLiteral(" versao=\"") + QString::number(c.infCFe.versao, 'f', 2) + QStringLiteral("\"  Id=\"") +
               TCFeW::IdDocumento(c.infCFe.ID) + QStringLiteral("\" ");
    inf += QStringLiteral(" chCanc=\"") + c.infCFe.chCanc + QLatin1Char('"');
    g.wGrupo(inf, QStringLiteral("A01"));
    if (completo) {
        g.wCampo(T::tcDatCFe, QStringLiteral("A07"), QStringLiteral("dEmi"), 8, 8, 0, c.infCFe.Emissao.Valor());
        g.wCampo(T::tcHorCFe, QStringLiteral("A08"), QStringLiteral("hEmi"), 6, 6, 0, c.infCFe.Emissao.Valor());
    }

    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    g.wCampo(T::tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, f, c.ide.cUF);
    if (completo && !FiscDFeUtil::ValidarCodigoUF(c.ide.cUF))
        g.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), TDescricaoCampo(QString()),
                  TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
    g.wCampo(T::tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 6, 6, f,
             QString::number(c.ide.cNF).rightJustified(6, QLatin1Char('0')));
    g.wCampo(T::tcInt, QStringLiteral("B04"), QStringLiteral("mod"), 2, 2, f, c.ide.modelo);
    g.wCampo(T::tcInt, QStringLiteral("B05"), QStringLiteral("nserieSAT"), 9, 9, f, c.ide.nserieSAT);
    g.wCampo(T::tcInt, QStringLiteral("B06"), QStringLiteral("nCFe"), 6, 6, f, c.ide.nCFe);
    g.wCampo(T::tcDatCFe, QStringLiteral("B07"), QStringLiteral("dEmi"), 8, 8, f, c.ide.Emissao.Valor());
    g.wCampo(T::tcHorCFe, QStringLiteral("B08"), QStringLiteral("hEmi"), 6, 6, completo ? 0 : -1,
             c.ide.Emissao.Valor());
    g.wCampo(T::tcInt, QStringLiteral("B09"), QStringLiteral("cDV"), 1, 1, f, c.ide.cDV);
    g.wCampoCNPJCPF(QStringLiteral("B10"), QStringLiteral("B10"), c.ide.CNPJ);
    g.wCampo(T::tcStr, QStringLiteral("B11"), QStringLiteral("signAC"), 344, 344, 1, c.ide.signAC);
    g.wCampo(T::tcStr, QStringLiteral("B12"), QStringLiteral("assinaturaQRCODE"), 441, 441, f,
             c.ide.assinaturaQRCODE);
    g.wCampo(T::tcInt, QStringLiteral("B13"), QStringLiteral("numeroCaixa"), 3, 3, 1, c.ide.numeroCaixa);
    g.wGrupo(QStringLiteral("/ide"));

    g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    if (completo) {
        const CFeCanc::TEmit& e = c.Emit;
        g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJ);
        g.wCampo(T::tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 1, 60, 1, e.xNome);
        g.wCampo(T::tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, e.xFant);
        g.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
        g.wCampo(T::tcStr, QStringLiteral("C06"), QStringLiteral("xLgr"), 2, 60, 1, e.EnderEmit.xLgr);
        g.wCampo(T::tcStr, QStringLiteral("C07"), QStringLiteral("nro"), 1, 60, 1,
                 FiscDFeUtil::ExecutarAjusteTagNro(Opcoes.AjustarTagNro, e.EnderEmit.nro));
        g.wCampo(T::tcStr, QStringLiteral("C08"), QStringLiteral("xCpl"), 1, 60, 0, e.EnderEmit.xCpl);
        g.wCampo(T::tcStr, QStringLiteral("C09"), QStringLiteral("xBairro"), 2, 60, 1, e.EnderEmit.xBairro);
        g.wCampo(T::tcStr, QStringLiteral("C10"), QStringLiteral("xMun"), 2, 60, 1, e.EnderEmit.xMun);
        g.wCampo(T::tcInt, QStringLiteral("C11"), QStringLiteral("CEP"), 8, 8, 1, e.EnderEmit.CEP);
        g.wGrupo(QStringLiteral("/enderEmit"));
        g.wCampo(T::tcStr, QStringLiteral("C12"), QStringLiteral("IE"), 2, 14, 1, FiscTexto::SomenteDigitos(e.IE));
        g.wCampo(T::tcStr, QStringLiteral("C13"), QStringLiteral("IM"), 1, 15, 0, e.IM);
    }
    g.wGrupo(QStringLiteral("/emit"));

    g.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    if (completo || c.infCFe.versao < 0.07)
        g.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), c.Dest.CNPJCPF, false, true);
    g.wGrupo(QStringLiteral("/dest"));

    g.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    if (completo)
        g.wCampo(T::tcDe2, QStringLiteral("W11"), QStringLiteral("vCFe"), 1, 15, 1, QVariant::fromValue(c.Total.vCFe));
    g.wGrupo(QStringLiteral("/total"));

    if (!c.InfAdic.obsFisco.isEmpty()) {
        g.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
        if (completo) {
            QList<QPair<QString, QString>> notas;
            for (int i = 0; i < c.InfAdic.obsFisco.Count(); ++i)
                notas.append({c.InfAdic.obsFisco[i].xCampo, c.InfAdic.obsFisco[i].xTexto});
            TCFeW::GerarObsFisco(g, QStringLiteral("Z03"), QStringLiteral("Z04"), QStringLiteral("Z05"), notas);
        }
        g.wGrupo(QStringLiteral("/infAdic"));
    }
    g.wGrupo(QStringLiteral("/infCFe"));

    TSignature& s = c.signature;
    if (TCFeW::DeveGerarAssinatura(Opcoes.GerarTagAssinatura, s.Completa(), s.Vazia())) {
        s.URI = TCFeW::IdDocumento(c.infCFe.ID);
        s.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
        s.Gerador.Opcoes.TamanhoIdentacao = g.Opcoes.TamanhoIdentacao;
        if (!s.GerarXML()) g.ListaDeAlertas << s.Gerador.ListaDeAlertas;
        g.wTexto(s.Gerador.ArquivoFormatoXML);
    }
    g.wGrupo(QStringLiteral("/CFeCanc"));
    return g.ListaDeAlertas.isEmpty();
}

// ---- the reader -----------------------------------------------------------------------------

TCFeCancR::TCFeCancR(TCFeCanc& canc) : CFeCanc(canc) {}

bool TCFeCancR::LerXml()
{
    TLeitor& L = Leitor;
    TCFeCanc& c = CFeCanc;
    c.Clear();

    if (!L.rExtrai(1, QStringLiteral("infCFe")).isEmpty()) {
        QString id = L.rAtributo(QStringLiteral("Id=")).toString().toUpper();
        id.remove(QLatin1String("CFE"));
        c.infCFe.ID = id;
        c.infCFe.versao = versaoOu(L.rAtributo(QStringLiteral("versao=")).toString(), Currency()).toDouble();
        c.infCFe.chCanc = L.rAtributo(QStringLiteral("chCanc=")).toString();
        c.infCFe.Emissao.SetdEmi(data(L, QStringLiteral("dEmi")));
        c.infCFe.Emissao.SethEmi(hora(L, QStringLiteral("hEmi")));
    }
    if (!L.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
        CFeCanc::Tide& ide = c.ide;
        ide.cUF = inteiro(L, QStringLiteral("cUF"));
        ide.cNF = inteiro(L, QStringLiteral("cNF"));
        ide.modelo = inteiro(L, QStringLiteral("mod"));
        ide.nserieSAT = inteiro(L, QStringLiteral("nserieSAT"));
        ide.nCFe = inteiro(L, QStringLiteral("nCFe"));
        ide.Emissao.SetdEmi(data(L, QStringLiteral("dEmi")));
        ide.Emissao.SethEmi(hora(L, QStringLiteral("hEmi")));
        ide.cDV = inteiro(L, QStringLiteral("cDV"));
        ide.CNPJ = texto(L, QStringLiteral("CNPJ"));
        ide.signAC = texto(L, QStringLiteral("signAC"));
        ide.assinaturaQRCODE = texto(L, QStringLiteral("assinaturaQRCODE"));
        ide.numeroCaixa = inteiro(L, QStringLiteral("numeroCaixa"));
    }
    if (!L.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        c.Emit.CNPJ = L.rCampoCNPJCPF();
        c.Emit.xNome = texto(L, QStringLiteral("xNome"));
        c.Emit.xFant = texto(L, QStringLiteral("xFant"));
        c.Emit.IE = texto(L, QStringLiteral("IE"));
        c.Emit.IM = texto(L, QStringLiteral("IM"));
        if (!L.rExtrai(2, QStringLiteral("enderEmit")).isEmpty()) {
            TenderEmit& e = c.Emit.EnderEmit;
            e.xLgr = texto(L, QStringLiteral("xLgr"));
            e.nro = texto(L, QStringLiteral("nro"));
            e.xCpl = texto(L, QStringLiteral("xCpl"));
            e.xBairro = texto(L, QStringLiteral("xBairro"));
            e.xMun = texto(L, QStringLiteral("xMun"));
            e.CEP = inteiro(L, QStringLiteral("CEP"));
        }
    }
    if (!L.rExtrai(1, QStringLiteral("dest")).isEmpty()) c.Dest.CNPJCPF = L.rCampoCNPJCPF();
    if (!L.rExtrai(1, QStringLiteral("total")).isEmpty()) c.Total.vCFe = dinheiro(L, QStringLiteral("vCFe"));
    if (!L.rExtrai(1, QStringLiteral("infAdic")).isEmpty()) {
        for (int n = 1; !L.rExtrai(2, QStringLiteral("obsFisco"), QString(), n).isEmpty(); ++n) {
            TobsFiscoCollectionItem& o = c.InfAdic.obsFisco.New();
            o.xCampo = L.rAtributo(QStringLiteral("xCampo=")).toString();
            o.xTexto = texto(L, QStringLiteral("xTexto"));
        }
    }
    lerAssinatura(L, c.signature);
    return true;
}
