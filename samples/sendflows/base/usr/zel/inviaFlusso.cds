<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0">
  <METADATA>
    <FIELDS>
      <FIELD attrname="iEfbId" fieldtype="i4" required="true"/>
      <FIELD attrname="Scuola" fieldtype="string" WIDTH="10"/>
      <FIELD attrname="EsercizioFin" fieldtype="string" WIDTH="4"/>
      <FIELD attrname="AnnoScol" fieldtype="string" WIDTH="9"/>
      <FIELD attrname="Attivita" fieldtype="string" WIDTH="2"/>
      <FIELD attrname="FileName" fieldtype="string" WIDTH="255"/>
      <FIELD attrname="IdentificativoFlusso" fieldtype="string" WIDTH="20"/>
      <FIELD attrname="Chiamata" fieldtype="string" WIDTH="255"/>
      <FIELD attrname="ResponseCode" fieldtype="i4"/>
      <FIELD attrname="ResponseText" fieldtype="string" WIDTH="100"/>
      <FIELD attrname="Risposta" fieldtype="bin.hex" SUBTYPE="Text"/>
      <FIELD attrname="EsitoRisposta" fieldtype="string" WIDTH="50"/>
      <FIELD attrname="ErroriRisposta" fieldtype="bin.hex" SUBTYPE="Text"/>
      <FIELD attrname="Errori2Risposta" fieldtype="bin.hex" SUBTYPE="Text"/>
      <FIELD attrname="DataCreazione" fieldtype="dateTime"/>
    </FIELDS>
    <PARAMS/>
  </METADATA>
  <ROWDATA>
    <ROW iEfbId="1" Scuola="ZZIC00000Z" EsercizioFin="2024" AnnoScol="2024" Attivita="AP" FileName="@WORKDIR@/flussi/viproann2024.zip" DataCreazione="20240115T09:30:00000"/>
    <ROW iEfbId="2" Scuola="ZZIC00000Z" EsercizioFin="2024" AnnoScol="2024" Attivita="06" FileName="@WORKDIR@/flussi/vidgest062024.zip" IdentificativoFlusso="4650" Chiamata="esito-invio-dati/flusso/FB/fornitore/VELT/versionesw/20230102/scuola/ZZIC00000Z/annofinanziario/2024/annoscolastico/2024/progressivoflusso/4650" ResponseCode="200" ResponseText="HTTP/1.1 200 OK" Risposta="{&quot;theEsito&quot;:{&quot;esito&quot;:&quot;ELABORATO&quot;,&quot;errori&quot;:null},&quot;theListErroreFlusso&quot;:[]}" EsitoRisposta="ELABORATO" ErroriRisposta="" Errori2Risposta="[]" DataCreazione="20240710T17:05:42250"/>
  </ROWDATA>
</DATAPACKET>
